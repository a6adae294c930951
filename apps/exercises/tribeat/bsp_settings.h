// Tribeat's board support: Heatlog's.
#pragma once
#include "shared_boards.h"

namespace bsp_settings {
constexpr bsp::Board kBoard = shared_builds::kHeatlogBoard;
} // namespace bsp_settings
