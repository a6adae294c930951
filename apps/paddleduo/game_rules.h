// The game's rules as plain functions of their inputs: the joystick step and
// the paddle limits, one step of a ball (walls, box-overlap paddle hits,
// leaving the field), the score bars and their LED masks, the client's mirror,
// the strips that redraw a moved paddle, and the checks every received record
// passes before use. The threads call them; tests call them with tables.
#pragma once
#include <cstdint>

#include "paddleduo.h"

// Playfield (columns 0..319, rows 0..239; ranges inclusive).
constexpr int16_t LEFT_WALL = 40;
constexpr int16_t RIGHT_WALL = 280;
constexpr int16_t PADDLE_START_CENTER = 160;
constexpr int16_t PADDLE_HALF_WIDTH = 32;   // a paddle covers centre - 32 to centre + 31
// The centres a paddle is kept to: its left end one column clear of the left
// wall, its right end just short of the right wall.
constexpr int16_t MIN_PADDLE_CENTER = LEFT_WALL + 1 + PADDLE_HALF_WIDTH;
constexpr int16_t MAX_PADDLE_CENTER = RIGHT_WALL - PADDLE_HALF_WIDTH;
static_assert(MIN_PADDLE_CENTER == 73 && MAX_PADDLE_CENTER == 248,
              "the game's paddle limits: a wider paddle or other walls move them, and the rules' tests with them");
constexpr int16_t FIELD_ROWS = 240;
// This board's own paddle on the field's last rows, the other board's on its first.
constexpr int16_t PADDLE_ROWS = 4;
constexpr int16_t OWN_PADDLE_TOP = FIELD_ROWS - PADDLE_ROWS;
constexpr int16_t OTHER_PADDLE_TOP = 0;
static_assert(OWN_PADDLE_TOP == 236);
constexpr uint16_t WHITE = 0xFFFF;

// The paddle step for a joystick x reading: (x + 85) / 1000, truncated
// towards zero. A push towards the screen's left edge reads positive and
// moves the paddle towards larger columns.
int16_t JoystickStep(int16_t x);
// The paddle centre after a step, kept within the walls (MIN_PADDLE_CENTER..MAX_PADDLE_CENTER).
int16_t MovePaddle(int16_t center, int16_t step);

enum class BallStep : uint8_t { Moved, Left };
// One 35 ms step of a ball against the host's paddle (bottom, centre
// hostCenter) and the client's (top, clientCenter), both in the host's view.
// A ball that leaves the field is not moved, and a point for the opponent of
// the paddle that last touched it goes onto `bars` ([0] client, [1] host).
BallStep StepBall(Ball_t* ball, int16_t hostCenter, int16_t clientCenter, uint8_t bars[2]);

// One more point on a bar: the client's fills from bit 0 up, the host's from
// bit 7 down; a full bar stays full.
uint8_t AddClientPoint(uint8_t bar);
uint8_t AddHostPoint(uint8_t bar);
// The masks MoveLEDs writes: unit 0 (blue) and unit 2 (red).
uint16_t BlueLedMask(const uint8_t bars[2]);
uint16_t RedLedMask(const uint8_t bars[2]);

// A ball row as the client shows it: the field upside down.
int16_t MirrorRow(int16_t row);

// Inclusive column ranges to fill when a paddle drawn at centre `drawn` is
// redrawn at `center`: `erase` in black, then `paint` in the paddle's colour.
// For a move of up to 64 columns only the strips that change; for a larger
// one the whole old paddle and the whole new one.
struct ColumnRange {
    int16_t first;
    int16_t last;
};
struct PaddleRepaint {
    ColumnRange erase;
    ColumnRange paint;
};
PaddleRepaint RepaintPaddle(int16_t drawn, int16_t center);
// Whether a paddle at this centre is drawn at all (its columns within the walls).
bool PaddleDrawable(int16_t center);

// ---- Received records -----------------------------------------------------------------
// What a join record the client receives tells it.
enum class JoinAnswer : uint8_t {
    Other,          // not an answer to this client
    Acknowledged,   // the host has the client's record
    Ready,          // the host has started play
    PlayStarted,    // the first bytes of a play record: the host is already playing
};
// `answer` as received (its first 10 bytes); `ownAddress` the client's own.
// A play record carries no address, which a join answer always does.
JoinAnswer ClassifyJoinAnswer(const SpecificPlayerInfo_t& answer, uint32_t ownAddress);

// The client's paddle record as the host takes it: false (ignore it) unless
// it is the client's blue paddle; its centre kept within the walls.
bool CheckPaddleRecord(GeneralPlayerInfo_t* paddle);

// Whether a record of play size received by the client is the host's play
// record: its join part is never filled, while a join answer always starts
// with the client's address. A late copy of the join's answer, put together
// by the link with the start of the next play record, is none.
bool IsPlayRecord(const GameState_t& state);

// The host's play record as the client takes it: the host's paddle centre
// kept within the walls and its colour the host's red, a ball that is not 0
// or 1 alive, whose square would reach a wall or that lies far above or below
// the screen taken as gone, and a score bar that is not a bar kept at
// `previous`.
void CheckStateRecord(GameState_t* state, const uint8_t previous[2]);
