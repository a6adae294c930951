// Heatqueue's kernel (heatqueue_kernel.h).
#pragma once
#include "heatqueue_kernel.h"

namespace zolka_settings {
constexpr zolka_rules::Kernel kKernel = heatqueue::kKernel;
} // namespace zolka_settings
