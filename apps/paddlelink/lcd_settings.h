// Paddlelink's display and touch driver: the reference build (lcd_variants.h defaults).
#pragma once
#include "lcd_variants.h"

namespace lcd_settings {
constexpr lcd::Build kBuild{};
} // namespace lcd_settings
