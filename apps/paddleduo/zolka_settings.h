// Paddleduo's kernel (shared_kernels.h: Chomper's is made from it).
#pragma once
#include "shared_kernels.h"

namespace zolka_settings {
constexpr zolka_rules::Kernel kKernel = shared_builds::kPaddleduoKernel;
} // namespace zolka_settings
