// The squares' rules as plain functions: the touch mapping, the removal
// radius, the tilt directions, the velocity rules and the wrap-around step.
#pragma once
#include <cstdint>

namespace tiltbox {

constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 240;
constexpr int32_t kSquareSide = 4;

// The panel's mapping, per axis: pixel = (raw * span - offset) / divisor.
struct TouchMap {
    int32_t offset;
    int32_t divisor;
};
constexpr TouchMap kTouchMapX{143360, 3520};
constexpr TouchMap kTouchMapY{57360, 3729};

struct ScreenPoint {
    uint16_t x;
    uint16_t y;
};

// A raw touch point to a screen pixel: x = (320 raw x - 143360) / 3520 and
// y = (240 raw y - 57360) / 3729. Raw values outside the panel's span (448 to
// 3968 across, 239 to 3968 down) are taken as its nearest edge, so a touch
// there neither wraps nor lands past the screen.
ScreenPoint map_touch(uint16_t raw_x, uint16_t raw_y);

// True when the square's corner lies strictly within 25 pixels of the touch on both axes.
bool near_touch(uint16_t square_x, uint16_t square_y, ScreenPoint touch);

// The tilt direction of each axis from the acceleration counts: x beyond
// +-4000, y beyond +-2000 with its sign reversed.
int16_t tilt_direction_x(int16_t acceleration_x);
int16_t tilt_direction_y(int16_t acceleration_y);

struct Velocity {
    int16_t x;
    int16_t y;
};

// The velocity of the square in `slot` for the mode: 1 follows the tilt's
// strength (9 pixels a step at 16000 counts), 0 a per-slot pattern of the
// directions; any other mode keeps `current`.
Velocity velocity(int mode, uint32_t slot, int16_t velx, int16_t vely, int16_t acceleration_x,
                  int16_t acceleration_y, Velocity current);

// One step along an axis of `span` pixels: past the low edge the square
// comes back at `wrap_base` + velocity (315 across, 235 down); past the high
// edge it wraps modulo the span.
uint16_t step_axis(uint16_t position, int16_t velocity, int32_t span, int32_t wrap_base);

// The last column and row a square starting there may draw on the panel.
constexpr uint16_t clipped_end(uint16_t start, int32_t span)
{
    const int32_t end = start + kSquareSide - 1;
    return static_cast<uint16_t>(end < span ? end : span - 1);
}

} // namespace tiltbox
