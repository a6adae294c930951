// Paddleduo's board support (shared_boards.h: Chomper's is made from it).
#pragma once
#include "shared_boards.h"

namespace bsp_settings {
constexpr bsp::Board kBoard = shared_builds::kPaddleduoBoard;
} // namespace bsp_settings
