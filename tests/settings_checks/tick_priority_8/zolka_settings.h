// A tick priority past the three implemented priority bits.
#pragma once
#include "zolka_rules.h"

namespace zolka_settings {
constexpr zolka_rules::Kernel kKernel{.tick_priority = 8};
}
