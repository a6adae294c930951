// Paddlelink's board support: the reference build, every default of bsp::Board.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
using namespace bsp;
constexpr Board kBoard{};
} // namespace bsp_settings
