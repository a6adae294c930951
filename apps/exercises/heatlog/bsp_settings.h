// Heatlog's board support (shared_boards.h: Tribeat's is the same).
#pragma once
#include "shared_boards.h"

namespace bsp_settings {
constexpr bsp::Board kBoard = shared_builds::kHeatlogBoard;
} // namespace bsp_settings
