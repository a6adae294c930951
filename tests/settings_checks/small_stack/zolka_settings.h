// A stack smaller than the kernel's initial frame and a handler chain.
#pragma once
#include "zolka_rules.h"

namespace zolka_settings {
constexpr zolka_rules::Kernel kKernel{.stack_words = 16};
}
