// Tiltbox's board support: Rallyon's LED driver, but every sensor started
// (the squares follow the inertial sensor's tilt), then the LEDs.
#pragma once
#include "shared_boards.h"

namespace bsp_settings {
constexpr bsp::Board kBoard = [] {
    bsp::Board board = shared_builds::kRallyonBoard;
    board.bring_up = bsp::BringUp::LedsLast;
    return board;
}();
} // namespace bsp_settings
