// Interrupt events allowed a priority past the three implemented bits.
#pragma once
#include "zolka_rules.h"

namespace zolka_settings {
constexpr zolka_rules::Kernel kKernel{.interrupt_events = {0, 40, 9, -6, -7}};
}
