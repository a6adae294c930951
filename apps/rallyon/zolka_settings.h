// Rallyon's kernel (rallyon_kernel.h).
#pragma once
#include "rallyon_kernel.h"

namespace zolka_settings {
constexpr zolka_rules::Kernel kKernel = rallyon::kKernel;
} // namespace zolka_settings
