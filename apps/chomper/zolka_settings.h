// Chomper's kernel: Paddleduo's, with the flash vector table kept in use.
#pragma once
#include "shared_kernels.h"

namespace zolka_settings {
constexpr zolka_rules::Kernel kKernel = [] {
    zolka_rules::Kernel kernel = shared_builds::kPaddleduoKernel;
    kernel.vector_table = zolka_rules::VectorTable::None;
    return kernel;
}();
} // namespace zolka_settings
