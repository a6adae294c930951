// Golf's rules as plain functions of their inputs: the aiming line's
// directions, turns and limits, the line tracing of LCD_DrawLine, the power
// meter's levels and LED masks, a shot's velocity, steps and slowing phases,
// the hole test's four read-backs, and the checks every received record
// passes. The threads call them; tests call them with tables of cases.
#pragma once
#include <cstdint>

#include "golf.h"

// ---- Course ------------------------------------------------------------------------------
// The green, as the course is drawn: columns 20 to 300, rows 20 to 220, with
// a black band round it. The aiming line and the ball are kept inside it.
constexpr int16_t GREEN_LEFT = 20;
constexpr int16_t GREEN_RIGHT = 300;
constexpr int16_t GREEN_TOP = 20;
constexpr int16_t GREEN_BOTTOM = 220;

// ---- Aiming line ------------------------------------------------------------------------
// Offset of the line's far end from the ball centre; a positive y points up the screen.
struct LineOffset {
    int16_t x;
    int16_t y;
};
constexpr int16_t LINE_LENGTH = 30;
// A diagonal line's offset along each axis: LINE_LENGTH / sqrt(2), rounded
// down (707 / 1000 stands for 1 / sqrt(2); the firmware has no floating point).
constexpr int16_t LINE_DIAGONAL = LINE_LENGTH * 707 / 1000;
static_assert(LINE_DIAGONAL == 21);
// The offset for a direction (N's for a value that names none).
LineOffset LineOffsetFor(direction_t dir);
// One step counter-clockwise (N, NW, W, SW, S, SE, E, NE, N) or clockwise.
direction_t TurnCounterClockwise(direction_t dir);
direction_t TurnClockwise(direction_t dir);
// +1 (counter-clockwise) for x above 4000, -1 (clockwise) below -4000, else 0.
int8_t JoystickTurn(int16_t x);
constexpr int16_t TURN_THRESHOLD = 4000;
// The far end kept on the course: x 300 and above becomes 299, 20 and below
// 21; y 220 and above becomes 219, 20 and below 21.
void ClampFarEnd(int16_t* x, int16_t* y);

// The pixels of a one-pixel line from (x0, y0) to (x1, y1), in the order
// they are plotted. Vertical and horizontal lines run from the smaller
// coordinate and include both ends. Other lines are traced from the first
// point, or from the second when both coordinates decrease toward it: a
// shallow or steep line plots both ends; a 45-degree line leaves out the end
// of its tracing.
using PlotFunction = void (*)(uint16_t x, uint16_t y, void* context);
void TraceLine(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, PlotFunction plot, void* context);

// ---- Power meter ---------------------------------------------------------------------------
constexpr int16_t METER_TOP = 16;
// The meter's LEDs at a level 0..16: green LEDs 15 down to 16 - min(level, 11);
// from level 7 on, red LEDs 9 down to 16 - level.
uint16_t MeterGreenMask(int16_t level);
uint16_t MeterRedMask(int16_t level);
// The next level: up to 16, down to 0, and up again.
void NextMeterLevel(int16_t* value, int16_t* add);
// The strength of a shot fired while `value` is the level shown next: 1 (hardest) to 17.
uint16_t PowerFromLevel(int16_t value);

// ---- Ball flight -----------------------------------------------------------------------------
// A shot's velocity for a direction; false (velocity untouched) for a value that names none.
bool ShotVelocity(direction_t dir, int8_t* xVel, int8_t* yVel);

// The flight's state between steps.
struct Flight {
    uint16_t ctr;          // steps taken in the current phase
    uint16_t sleepValue;   // step delay, ms
    int16_t ctrEnd;        // length of the current phase, steps
    uint8_t first;         // 1: the next step starts a new shot
};
constexpr Flight FLIGHT_AT_START = {0, 10, 150, 1};
constexpr uint16_t STOP_DELAY_MS = 50;
// The first phase of a new shot of this power.
void StartShot(Flight* flight, uint16_t power);
// Reverses a velocity at the course edges (centre x 297 or more or 23 or
// less; y 217 or more or 23 or less), then moves the ball one step.
void BounceAndMove(Ball_t* ball);
// Counts a step; a full phase slows the ball by 8 ms a step and is 15 steps
// shorter. True when the step delay has reached 50 ms: the ball stops here.
bool CountStep(Flight* flight);
// How far a shot of this power moves the ball, in steps.
uint32_t ShotSteps(uint16_t power);

// ---- Hole test ------------------------------------------------------------------------------
// The hole: x 55..65, y 50..60.
constexpr int16_t HOLE[4] = {55, 65, 50, 60};
using ReadPixelFunction = uint16_t (*)(int32_t x, int32_t y);
// Reads (x + 3, y + 3), (x + 3, y - 3), (x - 3, y + 3), (x - 3, y - 3) in
// that order; true at the first white one.
bool CornersShowHole(int16_t x, int16_t y, ReadPixelFunction read);

// ---- Received records -----------------------------------------------------------------------
// A client record the host may use: it names the verified client and every flag is 0 or 1.
bool ClientRecordUsable(const SpecificPlayerInfo_t* record, uint32_t peer);
// A state record the client may use: every flag is 0 or 1.
bool StateRecordUsable(const GameState_t* record);
// The round after `round` (wraps at 256).
uint8_t NextRound(uint8_t round);
