// Golf's rules as tables of cases: the aiming line's directions, turns,
// limits and pixels, the power meter, shot lengths and slowing phases, the
// bounces, the hole test's region, and the checks of received records.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <utility>
#include <vector>

#include "golf_rules.h"

namespace {

using Pixels = std::vector<std::pair<int, int>>;

// Callback handed to TraceLine: it appends each reported pixel to the vector passed as the context
// pointer, so the result keeps the order in which TraceLine plots them.
void Record(uint16_t x, uint16_t y, void* context) { static_cast<Pixels*>(context)->emplace_back(x, y); }

// The casts to uint16_t mean a negative coordinate would wrap, so every caller here passes only
// non-negative points.
Pixels Trace(int x0, int y0, int x1, int y1)
{
    Pixels pixels;
    TraceLine(static_cast<uint16_t>(x0), static_cast<uint16_t>(y0), static_cast<uint16_t>(x1),
              static_cast<uint16_t>(y1), Record, &pixels);
    return pixels;
}

// `count` pixels from (x, y), each `dx`, `dy` on from the one before.
Pixels Straight(int x, int y, int dx, int dy, int count)
{
    Pixels pixels;
    // The count includes the starting pixel. For example, Straight(150, 90, 0, 1, 31) gives (150,
    // 90) through (150, 120).
    for (int i = 0; i < count; ++i) pixels.emplace_back(x + i * dx, y + i * dy);
    return pixels;
}

// ---- Aiming line ------------------------------------------------------------------------

// The line of each direction from a ball at (150, 120), drawn as the aiming
// thread draws it: from the far end to the ball centre.
TEST(AimingLine, EachDirectionPlotsItsPixelsInOrder)
{
    const struct {
        direction_t dir;
        int offset_x, offset_y;
        Pixels pixels;
    } cases[] = {
        {N, 0, 30, Straight(150, 90, 0, 1, 31)},             // vertical: from the top, both ends
        {S, 0, -30, Straight(150, 120, 0, 1, 31)},           // vertical: from the top (the ball), both ends
        {W, -30, 0, Straight(120, 120, 1, 0, 31)},           // horizontal: from the left, both ends
        {E, 30, 0, Straight(150, 120, 1, 0, 31)},
        {NW, -21, 21, Straight(129, 99, 1, 1, 21)},          // from the far end; the ball centre left out
        {NE, 21, 21, Straight(171, 99, -1, 1, 21)},
        {SW, -21, -21, Straight(129, 141, 1, -1, 21)},
        {SE, 21, -21, Straight(150, 120, 1, 1, 21)},         // both decrease toward the ball: from the ball,
                                                        // its far end left out
    };
    for (const auto& c : cases) {
        const LineOffset offset = LineOffsetFor(c.dir);
        EXPECT_EQ(offset.x, c.offset_x) << "direction " << int(c.dir);
        EXPECT_EQ(offset.y, c.offset_y) << "direction " << int(c.dir);
        EXPECT_EQ(Trace(150 + offset.x, 120 - offset.y, 150, 120), c.pixels) << "direction " << int(c.dir);
    }
}

TEST(AimingLine, TurnsStepThroughTheEightDirections)
{
    const struct {
        // The last case checks that a value outside the eight directions turns to N both ways.
        direction_t dir, counter_clockwise, clockwise;
    } cases[] = {{N, NW, NE}, {NW, W, N}, {W, SW, NW}, {SW, S, W},
                 {S, SE, SW}, {SE, E, S}, {E, NE, SE}, {NE, N, E},
                 {static_cast<direction_t>(6), N, N}};   // no direction has the value 6
    for (const auto& c : cases) {
        EXPECT_EQ(TurnCounterClockwise(c.dir), c.counter_clockwise) << "from " << int(c.dir);
        EXPECT_EQ(TurnClockwise(c.dir), c.clockwise) << "from " << int(c.dir);
    }
}

TEST(AimingLine, JoystickTurnsOnlyBeyondTheThreshold)
{
    const struct {
        int16_t x;
        int8_t turn;
    } cases[] = {{0, 0}, {4000, 0}, {4001, 1}, {8191, 1}, {-4000, 0}, {-4001, -1}, {-8191, -1}};
    for (const auto& c : cases) EXPECT_EQ(JoystickTurn(c.x), c.turn) << "x " << c.x;
}

TEST(AimingLine, FarEndIsKeptOnTheCourse)
{
    const struct {
        // The cases expect x to be kept within 21..299 and y within 21..219, each axis on its own.
        // For example, (311, 9) becomes (299, 21), while (-9, 120) changes only x.
        int16_t x, y, kept_x, kept_y;
    } cases[] = {{150, 90, 150, 90},  {320, 120, 299, 120}, {300, 120, 299, 120}, {299, 120, 299, 120},
                 {21, 120, 21, 120},  {20, 120, 21, 120},   {-9, 120, 21, 120},   {150, 220, 150, 219},
                 {150, 219, 150, 219}, {150, 21, 150, 21},  {150, 20, 150, 21},   {311, 9, 299, 21}};
    for (const auto& c : cases) {
        int16_t x = c.x;
        int16_t y = c.y;
        ClampFarEnd(&x, &y);
        EXPECT_EQ(x, c.kept_x) << c.x << ", " << c.y;
        EXPECT_EQ(y, c.kept_y) << c.x << ", " << c.y;
    }
}

// A ball at x 290 aiming east draws only to 299; a far end clamped on one
// axis makes a shallow or steep line with both ends plotted.
TEST(AimingLine, ClampedLinesAreDrawnWithBothEnds)
{
    // The trace starts at x 299 but the pixels run 290..299 upward, 10 in all, because a
    // horizontal line is plotted from its left end whichever end comes first.
    EXPECT_EQ(Trace(299, 120, 290, 120), Straight(290, 120, 1, 0, 10));
    // Here dx is 21 and dy is 9: 22 pixels, one per step of the major axis plus the start. Only x
    // decreases, so plotting starts at the first point.
    const Pixels shallow = Trace(171, 21, 150, 30);   // NE from (150, 30): far end y 9 kept at 21
    ASSERT_EQ(shallow.size(), 22u);
    EXPECT_EQ(shallow.front(), std::make_pair(171, 21));
    EXPECT_EQ(shallow.back(), std::make_pair(150, 30));
    // Both coordinates increase and dy (21) is the major axis, so there are again 22 pixels, from
    // the first point to the second.
    const Pixels steep = Trace(21, 99, 30, 120);      // NW from (30, 120): far end x 9 kept at 21
    ASSERT_EQ(steep.size(), 22u);
    EXPECT_EQ(steep.front(), std::make_pair(21, 99));
    EXPECT_EQ(steep.back(), std::make_pair(30, 120));
}

TEST(LineTracing, VerticalAndHorizontalLinesDoNotDependOnTheOrderOfTheirEnds)
{
    EXPECT_EQ(Trace(10, 40, 10, 30), Trace(10, 30, 10, 40));
    EXPECT_EQ(Trace(40, 7, 30, 7), Trace(30, 7, 40, 7));
    // A line whose two ends are the same point yields that one pixel.
    EXPECT_EQ(Trace(5, 5, 5, 5), Pixels({{5, 5}}));
}

// Every shallow or steep line in every quadrant: one pixel per step of its
// major axis, each next to the one before, from its first point (or its
// second when both coordinates decrease) to the other, both included.
TEST(LineTracing, ShallowAndSteepLinesJoinBothEnds)
{
    for (int dx = 1; dx <= 12; ++dx) {
        for (int dy = 1; dy <= 12; ++dy) {
            // Equal dx and dy is skipped: diagonals leave out one end, as the aiming-line cases
            // show, so they would fail the both-ends rule.
            if (dx == dy) continue;
            for (const auto& [sx, sy] : {std::pair{1, 1}, std::pair{1, -1}, std::pair{-1, 1}, std::pair{-1, -1}}) {
                const int x0 = 100;
                const int y0 = 100;
                const int x1 = x0 + sx * dx;
                const int y1 = y0 + sy * dy;
                const Pixels p = Trace(x0, y0, x1, y1);
                // Only when both coordinates decrease does TraceLine start from the second point.
                // Every other sign pair keeps the given order.
                const bool reversed = sx < 0 && sy < 0;
                ASSERT_EQ(p.size(), static_cast<size_t>(std::max(dx, dy) + 1)) << dx << " " << dy;
                EXPECT_EQ(p.front(), reversed ? std::make_pair(x1, y1) : std::make_pair(x0, y0));
                EXPECT_EQ(p.back(), reversed ? std::make_pair(x0, y0) : std::make_pair(x1, y1));
                // Adjacent pixels differ by at most 1 on each axis, so the line has no gaps.
                for (size_t i = 1; i < p.size(); ++i) {
                    EXPECT_LE(std::abs(p[i].first - p[i - 1].first), 1);
                    EXPECT_LE(std::abs(p[i].second - p[i - 1].second), 1);
                }
            }
        }
    }
}

// ---- Power meter ----------------------------------------------------------------------------

TEST(PowerMeter, EachLevelLightsItsGreenAndRedLeds)
{
    const struct {
        int16_t level;
        uint16_t green, red;
    } cases[] = {{0, 0x0000, 0x0000},  {1, 0x8000, 0x0000},  {2, 0xC000, 0x0000},  {3, 0xE000, 0x0000},
                 {4, 0xF000, 0x0000},  {5, 0xF800, 0x0000},  {6, 0xFC00, 0x0000},  {7, 0xFE00, 0x0200},
                 {8, 0xFF00, 0x0300},  {9, 0xFF80, 0x0380},  {10, 0xFFC0, 0x03C0}, {11, 0xFFE0, 0x03E0},
                 {12, 0xFFE0, 0x03F0}, {13, 0xFFE0, 0x03F8}, {14, 0xFFE0, 0x03FC}, {15, 0xFFE0, 0x03FE},
                 {16, 0xFFE0, 0x03FF}};
    for (const auto& c : cases) {
        EXPECT_EQ(MeterGreenMask(c.level), c.green) << "level " << c.level;
        EXPECT_EQ(MeterRedMask(c.level), c.red) << "level " << c.level;
    }
}

TEST(PowerMeter, LevelsRiseToSixteenFallToZeroAndRiseAgain)
{
    std::vector<int> shown;
    int16_t value = 0;
    int16_t add = 1;
    // 35 readings: 0..16 is 17 values and 15..0 is 16 more, then 1 and 2. So the ends 16 and 0
    // each appear once, and the step reverses there.
    for (int i = 0; i < 35; ++i) {
        shown.push_back(value);
        NextMeterLevel(&value, &add);
    }
    std::vector<int> expected;
    for (int v = 0; v <= 16; ++v) expected.push_back(v);
    for (int v = 15; v >= 0; --v) expected.push_back(v);
    expected.push_back(1);
    expected.push_back(2);
    EXPECT_EQ(shown, expected);
}

TEST(PowerMeter, PowerComesFromTheLevelShownNext)
{
    const struct {
        int16_t value;
        uint16_t power;
    } cases[] = {{0, 17}, {1, 16}, {8, 9}, {16, 1}};
    for (const auto& c : cases) EXPECT_EQ(PowerFromLevel(c.value), c.power) << "level " << c.value;
}

// ---- Ball flight -------------------------------------------------------------------------------

TEST(BallFlight, ShotVelocityFollowsTheDirection)
{
    const struct {
        direction_t dir;
        int x, y;
    } cases[] = {{N, 0, -1}, {NE, 1, -1}, {E, 1, 0},  {SE, 1, 1},
                 {S, 0, 1},  {SW, -1, 1}, {W, -1, 0}, {NW, -1, -1}};
    for (const auto& c : cases) {
        int8_t x = 5;
        int8_t y = 5;
        EXPECT_TRUE(ShotVelocity(c.dir, &x, &y));
        EXPECT_EQ(x, c.x) << "direction " << int(c.dir);
        EXPECT_EQ(y, c.y) << "direction " << int(c.dir);
    }
    int8_t x = 5;
    int8_t y = -5;
    // An unknown direction returns false and leaves both outputs as they were.
    EXPECT_FALSE(ShotVelocity(static_cast<direction_t>(6), &x, &y));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, -5);
}

// Each phase as (step delay ms, steps), for every telling power.
TEST(BallFlight, ShotsSlowDownInPhasesAndStopAtFiftyMilliseconds)
{
    using Phases = std::vector<std::pair<int, int>>;
    const struct {
        uint16_t power;
        Phases phases;
        uint32_t pixels;
    } cases[] = {
        {17, {{54, 1}}, 1},
        {16, {{51, 1}}, 1},
        {15, {{48, 36}}, 36},
        {9, {{30, 84}, {38, 69}, {46, 54}}, 207},
        {1, {{6, 148}, {14, 133}, {22, 118}, {30, 103}, {38, 88}, {46, 73}}, 663},
    };
    for (const auto& c : cases) {
        // Stale counters from an earlier shot: StartShot must reset the step counter to 0 and set
        // a fresh delay.
        Flight flight = {7, 33, 3, 1};   // whatever the shot before left
        StartShot(&flight, c.power);
        EXPECT_EQ(flight.ctr, 0) << "power " << c.power;
        Phases phases;
        for (bool stopped = false; !stopped;) {
            // The delay is read before CountStep, so each step is counted under the delay it ran
            // with. Consecutive equal delays are grouped into one phase.
            const int delay = flight.sleepValue;
            stopped = CountStep(&flight);
            if (phases.empty() || phases.back().first != delay) phases.emplace_back(delay, 0);
            ++phases.back().second;
        }
        EXPECT_EQ(phases, c.phases) << "power " << c.power;
        EXPECT_EQ(ShotSteps(c.power), c.pixels) << "power " << c.power;
    }
}

TEST(BallFlight, BallsBounceOffTheCourseEdgesByPositionAlone)
{
    const struct {
        int16_t x, y;
        int8_t xv, yv;
        int16_t x_after, y_after;
        // From the cases, a velocity is negated whenever the position is at x 23, x 297 or 298, y
        // 23 or y 217, whatever its sign, and the ball then moves by the new velocity. That is why
        // 297 moving west ends at 298.
        int8_t xv_after, yv_after;
    } cases[] = {
        {150, 120, 1, 1, 151, 121, 1, 1},      // open course
        {297, 120, -1, 0, 298, 120, 1, 0},     // at 297 moving west: reversed all the same
        {298, 120, 1, 0, 297, 120, -1, 0},
        {296, 120, 1, 0, 297, 120, 1, 0},
        {23, 120, -1, 0, 24, 120, 1, 0},
        {24, 120, -1, 0, 23, 120, -1, 0},
        {150, 217, 0, 1, 150, 216, 0, -1},
        {150, 23, 0, -1, 150, 24, 0, 1},
        {23, 23, -1, -1, 24, 24, 1, 1},        // a corner reverses both
    };
    for (const auto& c : cases) {
        // The fields are given in declaration order: x, y, x velocity, y velocity, colour and a
        // final flag.
        Ball_t ball = {c.x, c.y, c.xv, c.yv, BALL_COLOR, 1};
        BounceAndMove(&ball);
        EXPECT_EQ(ball.currentCenterX, c.x_after) << c.x << ", " << c.y;
        EXPECT_EQ(ball.currentCenterY, c.y_after) << c.x << ", " << c.y;
        EXPECT_EQ(ball.xVel, c.xv_after) << c.x << ", " << c.y;
        EXPECT_EQ(ball.yVel, c.yv_after) << c.x << ", " << c.y;
    }
}

// ---- Hole test ------------------------------------------------------------------------------------

std::vector<std::pair<int32_t, int32_t>> reads;

// The course's field with its hole: white on the hole, green elsewhere.
uint16_t CoursePixel(int32_t x, int32_t y)
{
    reads.emplace_back(x, y);
    // HOLE holds the hole's x range in [0] and [1] and its y range in [2] and [3], both inclusive.
    const bool hole = x >= HOLE[0] && x <= HOLE[1] && y >= HOLE[2] && y <= HOLE[3];
    return hole ? HOLE_WHITE : COURSE_GREEN;
}

TEST(HoleTest, CentresWithinSeventeenBySeventeenAroundTheHoleAreIn)
{
    for (int16_t y = 30; y <= 80; ++y) {
        for (int16_t x = 35; x <= 85; ++x) {
            // Only ball centres within 52..68 by 47..63 count as in: a 17 by 17 square scanned
            // over a wider 51 by 51 area.
            const bool in = x >= 52 && x <= 68 && y >= 47 && y <= 63;
            EXPECT_EQ(CornersShowHole(x, y, CoursePixel), in) << x << ", " << y;
        }
    }
}

TEST(HoleTest, CornersAreReadInOrderUntilTheFirstWhite)
{
    const struct {
        int16_t x, y;
        std::vector<std::pair<int32_t, int32_t>> read;
    } cases[] = {
        {100, 100, {{103, 103}, {103, 97}, {97, 103}, {97, 97}}},
        {52, 47, {{55, 50}}},
        {52, 63, {{55, 66}, {55, 60}}},
        {68, 63, {{71, 66}, {71, 60}, {65, 66}, {65, 60}}},
    };
    for (const auto& c : cases) {
        reads.clear();
        CornersShowHole(c.x, c.y, CoursePixel);
        EXPECT_EQ(reads, c.read) << c.x << ", " << c.y;
    }
}

// ---- Records --------------------------------------------------------------------------------------------

TEST(Records, FieldsSitAtTheirOffsets)
{
    // The expected offsets leave no padding: a 4-byte address, a 2-byte displacement, then single
    // bytes. Inside GameState_t the 13-byte record is followed by two 2-byte player entries from
    // 13 to 16, then winner and gameDone.
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, IP_address), 0u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, displacement), 4u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, playerNumber), 6u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, ready), 7u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, joined), 8u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, acknowledge), 9u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, playerNum), 10u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, buttonPress), 11u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, win), 12u);
    EXPECT_EQ(offsetof(GameState_t, player), 0u);
    EXPECT_EQ(offsetof(GameState_t, players), 13u);
    EXPECT_EQ(offsetof(GameState_t, winner), 17u);
    EXPECT_EQ(offsetof(GameState_t, gameDone), 18u);
}

constexpr uint32_t kPeer = 0xC0A81E64;   // 192.168.30.100

TEST(Records, ClientRecordsAreUsableOnlyFromThePeerWithPlainFlags)
{
    // The values follow the field order above: peer address, displacement 0, playerNumber 0,
    // ready, joined and acknowledge all 1, playerNum 3, buttonPress 0, win 1.
    const SpecificPlayerInfo_t good = {kPeer, 0, 0, 1, 1, 1, 3, 0, 1};
    struct Case {
        const char* what;
        SpecificPlayerInfo_t record;
        bool usable;
    };
    std::vector<Case> cases = {{"a record of the peer", good, true}};
    SpecificPlayerInfo_t r = good;
    r.IP_address = kPeer + 1;
    cases.push_back({"another address", r, false});
    // Pointers to members let one loop set each flag to 2, which must be refused, and then to 0,
    // which must still be accepted. A flag is usable only as 0 or 1.
    uint8_t SpecificPlayerInfo_t::*flags[] = {&SpecificPlayerInfo_t::ready, &SpecificPlayerInfo_t::joined,
                                               &SpecificPlayerInfo_t::acknowledge, &SpecificPlayerInfo_t::win};
    for (auto flag : flags) {
        r = good;
        r.*flag = 2;
        cases.push_back({"a flag of 2", r, false});
        r.*flag = 0;
        cases.push_back({"a flag of 0", r, true});
    }
    r = good;
    r.playerNum = 255;
    r.displacement = -5;
    r.buttonPress = 9;
    // Displacement, playerNum and buttonPress are not checked at all, so out-of-range values still
    // leave the record usable.
    cases.push_back({"fields never used", r, true});
    for (const Case& c : cases) EXPECT_EQ(ClientRecordUsable(&c.record, kPeer), c.usable) << c.what;
}

TEST(Records, StateRecordsAreUsableOnlyWithPlainFlags)
{
    // This is the host's nested record, two player entries given only a colour, winner 0, and
    // gameDone 1.
    const GameState_t good = {{0xC0A81E0A, 0, 1, 1, 1, 1, 2, 0, 0}, {{PLAYER_PURPLE}, {HOST_WON_COLOR}}, 0, 1};
    struct Case {
        const char* what;
        GameState_t record;
        bool usable;
    };
    std::vector<Case> cases = {{"the host's record", good, true}};
    GameState_t r = good;
    r.gameDone = 2;
    cases.push_back({"gameDone 2", r, false});
    uint8_t SpecificPlayerInfo_t::*flags[] = {&SpecificPlayerInfo_t::ready, &SpecificPlayerInfo_t::joined,
                                               &SpecificPlayerInfo_t::acknowledge, &SpecificPlayerInfo_t::win};
    for (auto flag : flags) {
        r = good;
        // The flag rule also holds for the record nested inside the state: 255 in any one flag
        // makes the state unusable.
        r.player.*flag = 0xFF;
        cases.push_back({"a flag of 255", r, false});
    }
    r = good;
    r.players[0].color = 0x1234;
    r.winner = 7;
    cases.push_back({"colours and winner are not used", r, true});
    for (const Case& c : cases) EXPECT_EQ(StateRecordUsable(&c.record), c.usable) << c.what;
}

TEST(Records, RoundsCountUpAndWrap)
{
    EXPECT_EQ(NextRound(0), 1);
    EXPECT_EQ(NextRound(1), 2);
    // The round number wraps from 255 back to 0 rather than stopping.
    EXPECT_EQ(NextRound(255), 0);
}

} // namespace
