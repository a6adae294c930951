// Paddlelink's kernel: the reference build, every default of zolka_rules::Kernel.
#pragma once
#include "zolka_rules.h"

namespace zolka_settings {
using namespace zolka_rules;
constexpr Kernel kKernel{};
} // namespace zolka_settings
