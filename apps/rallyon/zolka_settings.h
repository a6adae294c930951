// Rallyon's kernel (shared_kernels.h: Tiltbox's is made from it).
#pragma once
#include "shared_kernels.h"

namespace zolka_settings {
constexpr zolka_rules::Kernel kKernel = shared_builds::kRallyonKernel;
} // namespace zolka_settings
