// Heatlog's kernel: Heatqueue's, with FIFOs of sixteen words that overwrite the oldest.
#pragma once
#include "shared_kernels.h"

namespace zolka_settings {
constexpr zolka_rules::Kernel kKernel = [] {
    zolka_rules::Kernel kernel = shared_builds::kHeatqueueKernel;
    kernel.fifo = zolka_rules::Fifo::KeepSixteen;
    return kernel;
}();
} // namespace zolka_settings
