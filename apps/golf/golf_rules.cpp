// Golf's rules: plain functions, no drawing, no kernel calls.
#include "golf_rules.h"

namespace {

// One row per direction: where the aiming line's far end sits relative to the ball, and the ball's
// velocity for a shot fired that way.
struct DirectionEntry {
    direction_t dir;
    LineOffset offset;
    int8_t xVel;
    int8_t yVel;
};

// Counter-clockwise order, starting at N; a positive offset y points up the
// screen, a positive velocity y down it.
constexpr DirectionEntry kDirections[] = {
    {N, {0, LINE_LENGTH}, 0, -1},
    {NW, {-LINE_DIAGONAL, LINE_DIAGONAL}, -1, -1},
    {W, {-LINE_LENGTH, 0}, -1, 0},
    {SW, {-LINE_DIAGONAL, -LINE_DIAGONAL}, -1, 1},
    {S, {0, -LINE_LENGTH}, 0, 1},
    {SE, {LINE_DIAGONAL, -LINE_DIAGONAL}, 1, 1},
    {E, {LINE_LENGTH, 0}, 1, 0},
    {NE, {LINE_DIAGONAL, LINE_DIAGONAL}, 1, -1},
};
// There are eight entries. IndexOf also returns this count to mean "not found", and the turns step
// round the table modulo it.
constexpr uint32_t kDirectionCount = sizeof kDirections / sizeof kDirections[0];

// Index of a direction in kDirections, or kDirectionCount for a value that names none.
uint32_t IndexOf(direction_t dir)
{
    for (uint32_t i = 0; i < kDirectionCount; ++i) {
        if (kDirections[i].dir == dir) return i;
    }
    // Returning the count instead of an error lets each caller test one value and fall back to N
    // or to false.
    return kDirectionCount;
}

// The far end's limits on the course: one column or row inside the green's edges.
constexpr int16_t kFarEndRight = GREEN_RIGHT - 1;
constexpr int16_t kFarEndLeft = GREEN_LEFT + 1;
constexpr int16_t kFarEndBottom = GREEN_BOTTOM - 1;
constexpr int16_t kFarEndTop = GREEN_TOP + 1;
// Pins the derived limits so the numbers in the header's comment for ClampFarEnd stay true;
// changing a green edge breaks the build here first.
static_assert(kFarEndRight == 299 && kFarEndLeft == 21 && kFarEndBottom == 219 && kFarEndTop == 21);

// Where the ball's velocity reverses: its centre this far inside the green's
// edges (its radius of 2, and one more).
constexpr int16_t kBounceInset = 3;
constexpr int16_t kBounceRight = GREEN_RIGHT - kBounceInset;
constexpr int16_t kBounceLeft = GREEN_LEFT + kBounceInset;
constexpr int16_t kBounceBottom = GREEN_BOTTOM - kBounceInset;
constexpr int16_t kBounceTop = GREEN_TOP + kBounceInset;
// For example, GREEN_RIGHT 300 minus the inset 3 gives 297, the x at which BounceAndMove reverses
// xVel.
static_assert(kBounceRight == 297 && kBounceLeft == 23 && kBounceBottom == 217 && kBounceTop == 23);

constexpr int16_t kGreenLevels = 11;   // the green LEDs stop growing at this level
constexpr int16_t kRedFrom = 7;        // the red LEDs start at this level
// Added to the step delay each time CountStep finishes a phase.
constexpr uint16_t kPhaseSlowdownMs = 8;
// Subtracted from the phase length each time CountStep finishes a phase, so later phases are
// shorter as well as slower.
constexpr int16_t kPhaseShortening = 15;
// CornersShowHole reads 3 pixels off the centre along both axes, once in each diagonal direction.
constexpr int16_t kCornerOffset = 3;

// A received byte passes only as 0 or 1; 2 or 255 fails the record.
bool IsFlag(uint8_t value) { return value <= 1; }

// Traces along the major axis: `major` advances every step, `minor` on a
// decision value of 0 or more. Plots `count` + 1 pixels, both ends included.
void TraceMajorAxis(uint16_t* major, uint16_t* minor, int16_t majorStep, int16_t minorStep, int16_t dMajor,
                    int16_t dMinor, const uint16_t* x, const uint16_t* y, PlotFunction plot, void* context)
{
    // Bresenham's error term. For dMajor 4 and dMinor 2 it runs 0, -4, 0, -4, so minor advances on
    // steps 1 and 3, two times in four.
    int32_t decision = 2 * dMinor - dMajor;
    for (int16_t i = 0; i < dMajor; ++i) {
        // x and y point at the same variables as major and minor, in whichever order, so plot
        // always sees the current point.
        plot(*x, *y, context);
        *major = static_cast<uint16_t>(*major + majorStep);
        if (decision >= 0) {
            *minor = static_cast<uint16_t>(*minor + minorStep);
            decision += 2 * (dMinor - dMajor);
        } else {
            decision += 2 * dMinor;
        }
    }
    // Plots the end point, giving dMajor + 1 pixels in all.
    plot(*x, *y, context);
}

} // namespace

LineOffset LineOffsetFor(direction_t dir)
{
    const uint32_t i = IndexOf(dir);
    return i == kDirectionCount ? kDirections[0].offset : kDirections[i].offset;
}

direction_t TurnCounterClockwise(direction_t dir)
{
    const uint32_t i = IndexOf(dir);
    if (i == kDirectionCount) return N;
    // The table is in counter-clockwise order, so the next entry is one turn counter-clockwise; NE
    // wraps to N.
    return kDirections[(i + 1) % kDirectionCount].dir;
}

direction_t TurnClockwise(direction_t dir)
{
    const uint32_t i = IndexOf(dir);
    if (i == kDirectionCount) return N;
    // Adding count - 1 instead of subtracting 1 keeps the unsigned index from underflowing at N,
    // which turns to NE.
    return kDirections[(i + kDirectionCount - 1) % kDirectionCount].dir;
}

int8_t JoystickTurn(int16_t x)
{
    // Strict comparisons, so exactly ±4000 gives no turn.
    if (x > TURN_THRESHOLD) return 1;
    if (x < -TURN_THRESHOLD) return -1;
    return 0;
}

void ClampFarEnd(int16_t* x, int16_t* y)
{
    if (*x >= kFarEndRight + 1) {
        *x = kFarEndRight;
    } else if (*x <= kFarEndLeft - 1) {
        *x = kFarEndLeft;
    }
    if (*y >= kFarEndBottom + 1) {
        *y = kFarEndBottom;
    } else if (*y <= kFarEndTop - 1) {
        *y = kFarEndTop;
    }
}

void TraceLine(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, PlotFunction plot, void* context)
{
    const uint16_t xa = x0 < x1 ? x0 : x1;
    const uint16_t xb = x0 < x1 ? x1 : x0;
    const uint16_t ya = y0 < y1 ? y0 : y1;
    const uint16_t yb = y0 < y1 ? y1 : y0;
    const int16_t dx = static_cast<int16_t>(xb - xa);
    const int16_t dy = static_cast<int16_t>(yb - ya);
    // The break comes after the plot so yb itself is drawn; a `y <= yb` test would never end when
    // yb is 65535.
    if (dx == 0) {
        for (uint16_t y = ya;; ++y) {
            plot(xa, y, context);
            if (y == yb) break;
        }
        return;
    }
    if (dy == 0) {
        for (uint16_t x = xa;; ++x) {
            plot(x, ya, context);
            if (x == xb) break;
        }
        return;
    }
    // Traced from the first point, unless both coordinates decrease toward the second.
    uint16_t x = x0;
    uint16_t y = y0;
    uint16_t endX = x1;
    uint16_t endY = y1;
    // For example, (10,10) to (4,6) is traced from (4,6) upward in both axes. When only one axis
    // decreases, its step below becomes -1 instead.
    if (x1 < x0 && y1 < y0) {
        x = x1;
        y = y1;
        endX = x0;
        endY = y0;
    }
    const int16_t stepX = endX > x ? 1 : -1;
    const int16_t stepY = endY > y ? 1 : -1;
    // Shallow line, x major. For (0,0) to (4,2) the pixels are (0,0), (1,1), (2,1), (3,2), (4,2).
    if (dy < dx) {
        TraceMajorAxis(&x, &y, stepX, stepY, dx, dy, &x, &y, plot, context);
    } else if (dx < dy) {
        TraceMajorAxis(&y, &x, stepY, stepX, dy, dx, &x, &y, plot, context);
    } else {
        // 45 degrees: dx pixels, the end of the tracing left out.
        for (int16_t i = 0; i < dx; ++i) {
            plot(x, y, context);
            x = static_cast<uint16_t>(x + stepX);
            y = static_cast<uint16_t>(y + stepY);
        }
    }
}

uint16_t MeterGreenMask(int16_t level)
{
    const int16_t lit = level < kGreenLevels ? level : kGreenLevels;
    if (lit <= 0) return 0;
    // Level 3 gives 7 shifted left by 13, which is 0xE000: bits 15, 14 and 13. From level 11 up,
    // bits 15 down to 5 are lit.
    return static_cast<uint16_t>(((1u << lit) - 1u) << (16 - lit));
}

uint16_t MeterRedMask(int16_t level)
{
    if (level < kRedFrom || level > METER_TOP) return 0;
    const int16_t lit = static_cast<int16_t>(level - kRedFrom + 1);   // LEDs 9 down to 16 - level
    // Level 9 gives 7 shifted left by 7, bits 9 to 7. Level 16 gives 1023 shifted by 0, bits 9 to
    // 0.
    return static_cast<uint16_t>(((1u << lit) - 1u) << (16 - level));
}

void NextMeterLevel(int16_t* value, int16_t* add)
{
    *value = static_cast<int16_t>(*value + *add);
    // Only exact equality is tested, so this relies on add being ±1. The sequence reflects: 15,
    // 16, 15 and 1, 0, 1.
    if (*value == METER_TOP + 1) {
        *value = METER_TOP - 1;
        *add = -1;
    } else if (*value == -1) {
        *value = 1;
        *add = 1;
    }
}

// Level 16 gives power 1; level 0 gives 17.
uint16_t PowerFromLevel(int16_t value) { return static_cast<uint16_t>(METER_TOP + 1 - value); }

bool ShotVelocity(direction_t dir, int8_t* xVel, int8_t* yVel)
{
    const uint32_t i = IndexOf(dir);
    if (i == kDirectionCount) return false;
    *xVel = kDirections[i].xVel;
    *yVel = kDirections[i].yVel;
    return true;
}

void StartShot(Flight* flight, uint16_t power)
{
    // Power 1 starts at 6 ms with a phase of 148 steps. Power 17 starts at 54 ms and 20 steps,
    // already at STOP_DELAY_MS.
    flight->sleepValue = static_cast<uint16_t>(3 * power + 3);
    flight->ctrEnd = static_cast<int16_t>((METER_TOP + 1 - power) * 8 + 20);
    flight->ctr = 0;
    flight->first = 0;
}

void BounceAndMove(Ball_t* ball)
{
    // The position alone decides, not the direction of motion.
    if (ball->currentCenterX >= kBounceRight || ball->currentCenterX <= kBounceLeft) {
        ball->xVel = static_cast<int8_t>(-ball->xVel);
    }
    if (ball->currentCenterY >= kBounceBottom || ball->currentCenterY <= kBounceTop) {
        ball->yVel = static_cast<int8_t>(-ball->yVel);
    }
    // Moves by the velocity just possibly reversed. A centre at 297 moving +1 goes to 296.
    ball->currentCenterX = static_cast<int16_t>(ball->currentCenterX + ball->xVel);
    ball->currentCenterY = static_cast<int16_t>(ball->currentCenterY + ball->yVel);
}

bool CountStep(Flight* flight)
{
    flight->ctr = static_cast<uint16_t>(flight->ctr + 1);
    // The step that ends a phase is counted in the old phase before the delay is raised and ctr
    // restarts at 0.
    if (static_cast<int32_t>(flight->ctr) == flight->ctrEnd) {
        flight->sleepValue = static_cast<uint16_t>(flight->sleepValue + kPhaseSlowdownMs);
        flight->ctr = 0;
        flight->ctrEnd = static_cast<int16_t>(flight->ctrEnd - kPhaseShortening);
    }
    return flight->sleepValue >= STOP_DELAY_MS;
}

// Power 1 runs phases of 148, 133, 118, 103, 88 and 73 steps while the delay climbs from 6 to 54
// ms, giving 663 steps. Power 17 gives 1 step.
uint32_t ShotSteps(uint16_t power)
{
    // A local flight, so the shared state of any running shot is untouched.
    Flight flight = FLIGHT_AT_START;
    StartShot(&flight, power);
    // Starts at 1 because the call that returns true is itself a step.
    uint32_t steps = 1;
    while (!CountStep(&flight)) ++steps;
    return steps;
}

bool CornersShowHole(int16_t x, int16_t y, ReadPixelFunction read)
{
    const int16_t corners[4][2] = {{kCornerOffset, kCornerOffset},
                                   {kCornerOffset, -kCornerOffset},
                                   {-kCornerOffset, kCornerOffset},
                                   {-kCornerOffset, -kCornerOffset}};
    for (const auto& c : corners) {
        // Stops at the first white read, so later corners are not read.
        if (read(x + c[0], y + c[1]) == HOLE_WHITE) return true;
    }
    return false;
}

bool ClientRecordUsable(const SpecificPlayerInfo_t* record, uint32_t peer)
{
    // Besides the flags, the sender must be the given peer. A record from any other address fails
    // even if its flags are valid.
    return record->IP_address == peer && IsFlag(record->ready) && IsFlag(record->joined) &&
           IsFlag(record->acknowledge) && IsFlag(record->win);
}

bool StateRecordUsable(const GameState_t* record)
{
    const SpecificPlayerInfo_t& p = record->player;
    return IsFlag(p.ready) && IsFlag(p.joined) && IsFlag(p.acknowledge) && IsFlag(p.win) &&
           IsFlag(record->gameDone);
}

// 255 wraps to 0.
uint8_t NextRound(uint8_t round) { return static_cast<uint8_t>(round + 1); }
