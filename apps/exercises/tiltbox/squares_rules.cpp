/*
 * Pure functions with no shared state, applied by the squares module in a fixed order each step:
 * the tilt_direction pair turns acceleration counts into -1, 0 or 1, velocity combines those with
 * the slot and mode, and step_axis moves one coordinate with wrap-around. map_touch and near_touch
 * serve the touch path.
 */
#include "squares_rules.h"

#include <algorithm>
#include <cstdlib>

namespace tiltbox {

ScreenPoint map_touch(uint16_t raw_x, uint16_t raw_y)
{
    // The lower clamp keeps 320 * rx - offset from going below zero: at rx = 448, 320 * 448 =
    // 143360 equals the offset, so x = 0; at rx = 3968, 1126400 / 3520 = 320, which min trims to
    // 319.
    const uint32_t rx = std::clamp<uint32_t>(raw_x, 448, 3968);
    // Same on y: 240 * 239 = 57360 gives y = 0, and 240 * 3968 gives exactly 240, trimmed to 239.
    const uint32_t ry = std::clamp<uint32_t>(raw_y, 239, 3968);
    const uint32_t x = (320u * rx - kTouchMapX.offset) / kTouchMapX.divisor;
    const uint32_t y = (240u * ry - kTouchMapY.offset) / kTouchMapY.divisor;
    return {static_cast<uint16_t>(std::min<uint32_t>(x, kScreenWidth - 1)),
            static_cast<uint16_t>(std::min<uint32_t>(y, kScreenHeight - 1))};
}

bool near_touch(uint16_t square_x, uint16_t square_y, ScreenPoint touch)
{
    const int32_t dx = int32_t{square_x} - touch.x;
    const int32_t dy = int32_t{square_y} - touch.y;
    // Strict bounds: a square whose corner is exactly 25 pixels off on either axis is not near.
    return dx > -25 && dx < 25 && dy > -25 && dy < 25;
}

int16_t tilt_direction_x(int16_t acceleration_x)
{
    if (acceleration_x > 4000) return 1;
    if (acceleration_x < -4000) return -1;
    return 0;
}

int16_t tilt_direction_y(int16_t acceleration_y)
{
    if (acceleration_y > 2000) return -1;
    if (acceleration_y < -2000) return 1;
    return 0;
}

Velocity velocity(int mode, uint32_t slot, int16_t velx, int16_t vely, int16_t acceleration_x,
                  int16_t acceleration_y, Velocity current)
{
    if (mode == 0) {
        const auto k = static_cast<int16_t>(slot + 1);
        if (slot % 2 == 0) return {static_cast<int16_t>(velx * k), static_cast<int16_t>(vely * k)};
        // Even slots are taken by the first rule, so only odd multiples of 3 reach here: slot 3
        // gives {-vely * 4, velx * 4}.
        if (slot % 3 == 0) return {static_cast<int16_t>(-vely * k), static_cast<int16_t>(velx * k)};
        if (slot % 5 == 0) return {static_cast<int16_t>(velx * k), static_cast<int16_t>(-vely * k)};
        return {static_cast<int16_t>(-vely * k), static_cast<int16_t>(-velx * k)};
    }
    if (mode == 1) {
        // Truncated toward zero: |ax| = 8000 with velx = 1 gives 4.5, stored as 4.
        return {static_cast<int16_t>(std::abs(acceleration_x) * velx * 9.0 / 16000.0),
                static_cast<int16_t>(std::abs(acceleration_y) * vely * 9.0 / 16000.0)};
    }
    return current;
}

uint16_t step_axis(uint16_t position, int16_t velocity, int32_t span, int32_t wrap_base)
{
    const int32_t moved = int32_t{position} + velocity;
    // Past the low edge: position 2 with velocity -4 moves to -2, so across it returns 315 - 4 =
    // 311.
    if (moved < 0) return static_cast<uint16_t>(wrap_base + velocity);
    // Past the high edge: 318 + 4 = 322 wraps to 322 % 320 = 2.
    return static_cast<uint16_t>(moved % span);
}

} // namespace tiltbox
