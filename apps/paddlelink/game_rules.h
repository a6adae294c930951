// The game's rules as plain functions of their inputs: the joystick's running
// average and step table, the paddle centre limits, one step of a ball
// (walls, paddle hits with english, leaving the field and its point), points,
// and the LED score bars. The threads call them; tests call them with tables
// of cases.
#pragma once
#include <cstdint>

#include "paddlelink.h"

// Playfield geometry (columns 0..319, rows 0..239; ranges inclusive).
constexpr int16_t SCREEN_WIDTH = 320;
constexpr int16_t SCREEN_HEIGHT = 240;
constexpr int16_t LEFT_WALL_INNER = 40;    // walls: columns 39..40 and 280..281
constexpr int16_t RIGHT_WALL_INNER = 280;
constexpr int16_t PADDLE_HALF_WIDTH = 32;  // a paddle covers centre - 32 to centre + 32
// The centres a paddle is kept to: one column clear of either wall.
constexpr int16_t MIN_PADDLE_CENTER = LEFT_WALL_INNER + PADDLE_HALF_WIDTH + 1;
constexpr int16_t MAX_PADDLE_CENTER = RIGHT_WALL_INNER - PADDLE_HALF_WIDTH - 1;
static_assert(MIN_PADDLE_CENTER == 73 && MAX_PADDLE_CENTER == 247,
              "the game's paddle limits: a wider paddle or other walls move them, and the rules' tests with them");
constexpr int16_t BOTTOM_HIT_ROW = 236;
constexpr int16_t TOP_HIT_ROW = 4;
constexpr int16_t BALL_SIZE = 5;
// The hit window, for the ball's leftmost column X: from the ball's right
// column on the paddle's left end (centre - 36) to eight columns past its
// right end (centre + 40).
constexpr int16_t HIT_WINDOW_LEFT = PADDLE_HALF_WIDTH + BALL_SIZE - 1;
constexpr int16_t HIT_WINDOW_RIGHT_REACH = 8;
constexpr int16_t HIT_WINDOW_RIGHT = PADDLE_HALF_WIDTH + HIT_WINDOW_RIGHT_REACH;
static_assert(HIT_WINDOW_LEFT == 36 && HIT_WINDOW_RIGHT == 40,
              "the game's hit window: a wider paddle or ball moves it, and the rules' tests with it");
// English zones: the ball's middle column more than this left or right of the
// paddle's centre is in the paddle's left or right end (its outer quarters).
constexpr int16_t ENGLISH_ZONE = PADDLE_HALF_WIDTH / 2;
static_assert(ENGLISH_ZONE == 16);

// average = (average + x) >> 1, without overflow, as a signed 16-bit value.
int16_t JoystickAverage(int16_t average, int16_t x);
// The paddle step for a running average of the joystick's x reading.
int16_t JoystickStep(int16_t average);
// A paddle centre kept within the walls.
int16_t ClampPaddleCenter(int32_t center);

enum BallOutcome : uint8_t { BALL_MOVED, BALL_OUT_NO_POINT, BALL_OUT_HOST_POINT, BALL_OUT_CLIENT_POINT };

// One 35 ms step of a ball with velocity (vx, vy) against paddle centres p0
// (bottom, host) and p1 (top, client). Moves the ball and returns BALL_MOVED,
// or, when the ball leaves the field, leaves it where it is and says whose
// point it is (a ball no paddle has hit scores nothing).
BallOutcome StepBall(Ball_t* ball, int16_t* vx, int16_t* vy, int16_t p0, int16_t p1);

// Adds a point for the outcome unless the game is already ending, and sets
// gameDone once a side has WINNING_SCORE points or more.
void ScorePoint(GameState_t* gs, BallOutcome outcome);

// The red and blue LED masks for the points of the current game: the host's
// points light red LEDs from 8 upwards, the client's blue LEDs from 7
// downwards, at most eight each.
uint16_t RedScoreMask(uint8_t hostPoints);
uint16_t BlueScoreMask(uint8_t clientPoints);

// A client's step as the host applies it: a step outside the joystick table's
// range (more than MAX_DISPLACEMENT either way) moves nothing.
int16_t CheckedDisplacement(int16_t displacement);

// A received state made safe to draw: the paddles' sides as this board draws
// them, paddle centres within the walls, balls on the screen, and points
// within the LED bars. The client's own record is not touched here.
void CheckStateRecord(GameState_t* received);

// Whether a received state is one the host can send: paddle centres within
// their limits (ClampPaddleCenter keeps them), every ball in a slot that is drawn (alive or being erased)
// inside the field between the walls, points below WINNING_SCORE during a
// game, gameDone set exactly when one side has WINNING_SCORE and the other
// fewer, and the match's end (winner 1) only with a game finished and counted
// (no points on the LEDs, a game won). A state that fails is dropped whole.
bool StateRecordValid(const GameState_t& received);
