// Chomper's board support: Paddleduo's, with the display started without the pen interrupt.
#pragma once
#include "shared_boards.h"

namespace bsp_settings {
constexpr bsp::Board kBoard = [] {
    bsp::Board board = shared_builds::kPaddleduoBoard;
    board.bring_up = bsp::BringUp::LedsFirstDisplayWithoutPen;
    return board;
}();
} // namespace bsp_settings
