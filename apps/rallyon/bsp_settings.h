// Rallyon's board support (shared_boards.h: Tiltbox's is made from it).
#pragma once
#include "shared_boards.h"

namespace bsp_settings {
constexpr bsp::Board kBoard = shared_builds::kRallyonBoard;
} // namespace bsp_settings
