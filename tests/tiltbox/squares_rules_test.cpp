// The squares' rules as tables: touch mapping, removal radius, tilt, velocity, wrap.
#include <gtest/gtest.h>

#include "squares_rules.h"

namespace {

using tiltbox::ScreenPoint;

// Each case maps a raw (x, y) onto the 320 by 240 screen. On x, the middle case lies 11 raw counts
// a pixel from 448: (2208 - 448) / 11 = 160.
TEST(Squares, TouchMapsIntoTheScreenAtEveryRawValue)
{
    struct Case {
        uint16_t raw_x, raw_y;
        uint16_t x, y;
    };
    for (const Case& c : {Case{448, 239, 0, 0}, {3968, 3968, 319, 239}, {2208, 2104, 160, 120},
                          // Outside the panel's span: the nearest edge, neither wrapped nor past the screen.
                          {0, 0, 0, 0}, {447, 238, 0, 0}, {4095, 4095, 319, 239}, {65535, 65535, 319, 239}}) {
        SCOPED_TRACE(std::to_string(c.raw_x) + ", " + std::to_string(c.raw_y));
        const ScreenPoint p = tiltbox::map_touch(c.raw_x, c.raw_y);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}

// A touch 24 pixels off on an axis still removes a square, and 25 pixels off does not. Both axes
// must pass, so (124, 125) fails on y alone.
TEST(Squares, ATouchWithinTwentyFourPixelsOnBothAxesRemoves)
{
    const ScreenPoint touch{100, 100};
    struct Case {
        uint16_t x, y;
        bool near;
    };
    for (const Case& c : {Case{100, 100, true}, {124, 124, true}, {76, 76, true}, {125, 100, false},
                          {100, 125, false}, {75, 100, false}, {124, 125, false}, {0, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(tiltbox::near_touch(c.x, c.y, touch), c.near);
    }
    // These are the screen's corners: a square at the origin reached by a touch 24 pixels away on
    // each axis, and a touch on the last pixel itself.
    EXPECT_TRUE(tiltbox::near_touch(0, 0, ScreenPoint{24, 24}));
    EXPECT_TRUE(tiltbox::near_touch(319, 239, ScreenPoint{319, 239}));
}

// Counts up to 2000 either way give no direction. Past 2000, y turns against the sign, while x
// follows the sign only past 4000, and this holds up to the 16-bit extremes.
TEST(Squares, TiltDirections)
{
    struct Case {
        int16_t counts;
        int16_t x, y;
    };
    for (const Case& c : {Case{0, 0, 0}, {2000, 0, 0}, {2001, 0, -1}, {-2001, 0, 1}, {4000, 0, -1},
                          {4001, 1, -1}, {-4001, -1, 1}, {32767, 1, -1}, {-32768, -1, 1}}) {
        SCOPED_TRACE(c.counts);
        EXPECT_EQ(tiltbox::tilt_direction_x(c.counts), c.x);
        EXPECT_EQ(tiltbox::tilt_direction_y(c.counts), c.y);
    }
}

// With velx 1 and vely -1, the per-slot cases keep those signs for slots 0 to 2, but turn y
// positive for slots 3, 5 and 9.
TEST(Squares, VelocityByMode)
{
    struct Case {
        int mode;
        uint32_t slot;
        int16_t velx, vely, ax, ay;
        int16_t x, y;
    };
    // In tilt mode, an axis moves only where TiltDirections gives a direction: 3000 across x gives
    // 0, while -3000 down y gives 1. The y sign is flipped, so 32767 on both axes gives 18 and
    // -18.
    for (const Case& c : {
             // Tilt strength: 8000 counts is 4.5 pixels, truncated to 4; 16000 is 9.
             Case{1, 0, 1, 0, 8000, 0, 4, 0}, {1, 7, -1, 1, -16000, -3000, -9, 1}, {1, 3, 0, 0, 3000, 1000, 0, 0},
             {1, 0, 1, -1, 32767, 32767, 18, -18},
             // The per-slot pattern with k = slot + 1.
             {0, 0, 1, -1, 0, 0, 1, -1}, {0, 2, 1, -1, 0, 0, 3, -3}, {0, 3, 1, -1, 0, 0, 4, 4},
             {0, 5, 1, -1, 0, 0, 6, 6}, {0, 9, 1, -1, 0, 0, 10, 10}, {0, 1, 1, -1, 0, 0, 2, -2},
             // Any other mode keeps the current velocity (7, -7).
             {2, 4, 1, 1, 9000, 9000, 7, -7}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " slot " + std::to_string(c.slot));
        const tiltbox::Velocity v = tiltbox::velocity(c.mode, c.slot, c.velx, c.vely, c.ax, c.ay, {7, -7});
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
    }
}

// A step below 0 lands at wrap_base + velocity, so the position is dropped: 2 by -5 gives 315 - 5
// = 310, not 312. A step that reaches span wraps by subtracting span, so 318 + 4 = 322 gives 2.
// Landing exactly on 0 is no wrap, so 5 by -5 stays 0.
TEST(Squares, StepWrapsAtBothEdges)
{
    struct Case {
        uint16_t position;
        int16_t velocity;
        int32_t span, wrap_base;
        uint16_t after;
    };
    for (const Case& c : {Case{2, -5, 320, 315, 310}, {0, -1, 320, 315, 314}, {318, 4, 320, 315, 2},
                          {319, 0, 320, 315, 319}, {100, 9, 320, 315, 109}, {1, -4, 240, 235, 231},
                          {238, 5, 240, 235, 3}, {5, -5, 240, 235, 0}}) {
        SCOPED_TRACE(std::to_string(c.position) + " by " + std::to_string(c.velocity));
        EXPECT_EQ(tiltbox::step_axis(c.position, c.velocity, c.span, c.wrap_base), c.after);
    }
}

// The last drawn column or row is start + 3, unless that passes span - 1: 318 would end at 321, so
// it stops at 319.
TEST(Squares, DrawingStopsAtThePanelsLastColumnAndRow)
{
    EXPECT_EQ(tiltbox::clipped_end(0, 320), 3);
    EXPECT_EQ(tiltbox::clipped_end(316, 320), 319);
    EXPECT_EQ(tiltbox::clipped_end(318, 320), 319);
    EXPECT_EQ(tiltbox::clipped_end(239, 240), 239);
}

} // namespace
