// Paddlelink's rules as tables of cases: paddle limits, the joystick's steps,
// a ball's walls, paddle hits with english, leaving the field, points and the
// LED score bars.
#include <gtest/gtest.h>

#include "game_rules.h"

namespace {

// ClampPaddleCenter pulls centres below 73 up to 73 and passes 73 through 248 unchanged. A centre
// above 248 comes back as 247, as the rows 248 and 249 pin.
TEST(PaddleLimits, CentresStayWithinTheWalls)
{
    const struct {
        int32_t centre, kept;
    } cases[] = {{160, 160}, {74, 74}, {73, 73}, {72, 73}, {0, 73}, {-500, 73},
                 {247, 247}, {248, 248}, {249, 247}, {300, 247}, {40000, 247}};
    for (const auto& c : cases) EXPECT_EQ(ClampPaddleCenter(c.centre), c.kept) << "centre " << c.centre;
}

// JoystickStep gives a step opposite in sign to the average, and -749 through 750 give 0. The band
// edges are -750, -2000, -4000 and -6000 on the negative side and 751, 2001, 4001 and 6001 on the
// positive. Beyond -10000 or 10000 the step is 0 again.
TEST(Joystick, StepTableAtEveryBandEdge)
{
    const struct {
        int16_t average, step;
    } cases[] = {{-10001, 0}, {-10000, 10}, {-6000, 10}, {-5999, 5}, {-4000, 5}, {-3999, 3}, {-2000, 3},
                 {-1999, 1},  {-750, 1},    {-749, 0},   {0, 0},     {750, 0},    {751, -1},  {2000, -1},
                 {2001, -3},  {4000, -3},   {4001, -5},  {6000, -5}, {6001, -10}, {10000, -10}, {10001, 0}};
    for (const auto& c : cases) EXPECT_EQ(JoystickStep(c.average), c.step) << "average " << c.average;
}

// JoystickAverage gives the mean of the old average and the new reading without overflowing int16,
// rounding toward minus infinity. For example, 1 and -2 give -1, where dividing by two would give
// 0, and 32767 with 32767 stays 32767.
TEST(Joystick, RunningAverageShiftsArithmeticallyWithoutOverflow)
{
    const struct {
        int16_t average, x, next;
    } cases[] = {{0, 8192, 4096}, {4096, 8192, 6144}, {32767, 32767, 32767}, {-32768, -32768, -32768},
                 {1, -2, -1},     {-8191, -8191, -8191}};
    for (const auto& c : cases) {
        EXPECT_EQ(JoystickAverage(c.average, c.x), c.next) << c.average << " and " << c.x;
    }
}

// Shorthands for the colour columns: W is the colour the case names call white, and R and B are
// the two players' colours.
constexpr uint16_t W = 0xFFFF;
constexpr uint16_t R = PLAYER_RED;
constexpr uint16_t B = PLAYER_BLUE;

// One call of StepBall: position, velocity, colour and both paddle centres before, and what is
// expected after. For a ball that leaves, the position and velocity columns after are not checked.
struct BallCase {
    const char* what;
    int16_t x, y, vx, vy, p0, p1;
    uint16_t colour;
    int16_t x_after, y_after, vx_after, vy_after;
    uint16_t colour_after;
    BallOutcome outcome;
};

// With paddles at 160, the bottom paddle hits from x 124 to 200, 36 left and 40 right of its
// centre; a hit reverses vy and colours the ball red at the bottom or blue at the top. At the
// walls, 272 with vx 3 would reach 275 and bounces to 269, while 271 reaches 274. Likewise 43 with
// vx -2 would reach 41 and bounces to 45. A coloured ball leaving at the bottom is a client point
// and at the top a host point; a white one scores nothing.
const BallCase kBallCases[] = {
    // what                               x    y   vx  vy  p0   p1   col  x'   y'   vx' vy' col' outcome
    {"free flight",                     100, 100,  3,  4, 160, 160, W,  103, 104,  3,  4, W, BALL_MOVED},
    {"right wall reverses vx",          272, 100,  3,  4, 160, 160, W,  269, 104, -3,  4, W, BALL_MOVED},
    {"just short of the right wall",    271, 100,  3,  4, 160, 160, W,  274, 104,  3,  4, W, BALL_MOVED},
    {"left wall reverses vx",            43, 100, -2,  4, 160, 160, W,   45, 104,  2,  4, W, BALL_MOVED},
    {"just short of the left wall",      44, 100, -2,  4, 160, 160, W,   42, 104, -2,  4, W, BALL_MOVED},
    {"vx 0 never meets a wall",         277, 100,  0,  4, 160, 160, W,  277, 104,  0,  4, W, BALL_MOVED},
    {"bottom hit, middle: no english",  158, 228,  2,  4, 160, 160, W,  160, 224,  2, -4, R, BALL_MOVED},
    {"bottom hit, left end",            130, 230,  2,  3, 160, 160, W,  133, 228,  3, -2, R, BALL_MOVED},
    {"bottom hit, left end, vx < 0",    130, 230, -3,  3, 160, 160, W,  128, 226, -2, -4, R, BALL_MOVED},
    {"bottom hit, right end",           185, 230,  2,  3, 160, 160, W,  186, 226,  1, -4, R, BALL_MOVED},
    {"bottom hit, right end, vx < 0",   185, 230, -1,  3, 160, 160, B,  183, 228, -2, -2, R, BALL_MOVED},
    {"bottom hit, vy 0 becomes -1",     130, 231,  1,  1, 160, 160, W,  132, 230,  2, -1, R, BALL_MOVED},
    {"top hit, left end",               130,   6,  2, -3, 160, 160, W,  131,  10,  1,  4, B, BALL_MOVED},
    {"top hit, left end, vx < 0",       130,   6, -2, -3, 160, 160, W,  127,   8, -3,  2, B, BALL_MOVED},
    {"top hit, right end, vx to 0",     185,   6, -1, -3, 160, 160, R,  185,   8,  0,  2, B, BALL_MOVED},
    {"top hit, vy 0 becomes +1",        185,   6,  0, -1, 160, 160, W,  186,   7,  1,  1, B, BALL_MOVED},
    {"top hit, middle: no english",     158,   8,  1, -4, 160, 160, W,  159,  12,  1,  4, B, BALL_MOVED},
    {"hit window's left edge",          124, 230,  0,  3, 160, 160, W,  125, 228,  1, -2, R, BALL_MOVED},
    {"one left of the hit window",      123, 230,  0,  3, 160, 160, W,  123, 230,  0,  3, W, BALL_OUT_NO_POINT},
    {"hit window's right edge",         200, 230,  0,  3, 160, 160, W,  199, 228, -1, -2, R, BALL_MOVED},
    {"one right of the hit window",     201, 230,  0,  3, 160, 160, B,  201, 230,  0,  3, B, BALL_OUT_CLIENT_POINT},
    {"blue ball out at the bottom",      60, 230,  2,  3, 160, 160, B,   60, 230,  2,  3, B, BALL_OUT_CLIENT_POINT},
    {"red ball out at the bottom",       60, 230,  2,  3, 160, 160, R,   60, 230,  2,  3, R, BALL_OUT_CLIENT_POINT},
    {"red ball out at the top",         250,   6,  1, -3, 160, 100, R,  251,   6,  1, -3, R, BALL_OUT_HOST_POINT},
    {"white ball out: no point",        250,   6,  1, -3, 160, 100, W,  251,   6,  1, -3, W, BALL_OUT_NO_POINT},
    {"top: one row short of out",       250,   8,  1, -3, 160, 100, W,  251,   5,  1, -3, W, BALL_MOVED},
};

// Off-centre hits add english: at the bottom's left end, x 130 turns vx 2 and vy 3 into 3 and -2,
// so the ball lands at 133, 228. A middle hit at 158 only negates vy. A vy that english would
// bring to 0 becomes 1 away from the paddle.
TEST(BallStep, WallsPaddlesEnglishAndLeavingTheField)
{
    for (const BallCase& c : kBallCases) {
        Ball_t ball{c.x, c.y, c.colour, 1, 0};
        int16_t vx = c.vx;
        int16_t vy = c.vy;
        // StepBall moves the ball and writes the new velocity back through vx and vy.
        const BallOutcome outcome = StepBall(&ball, &vx, &vy, c.p0, c.p1);
        EXPECT_EQ(outcome, c.outcome) << c.what;
        if (outcome == BALL_MOVED) {
            EXPECT_EQ(ball.currentCenterX, c.x_after) << c.what;
            EXPECT_EQ(ball.currentCenterY, c.y_after) << c.what;
        } else {
            EXPECT_EQ(ball.currentCenterX, c.x) << c.what << ": a ball that leaves stays where it was";
            EXPECT_EQ(ball.currentCenterY, c.y) << c.what;
        }
        if (outcome == BALL_MOVED) {
            EXPECT_EQ(vx, c.vx_after) << c.what;
            EXPECT_EQ(vy, c.vy_after) << c.what;
        }
        EXPECT_EQ(ball.color, c.colour_after) << c.what;
    }
}

// ScorePoint adds a host point to LEDScores[0] and a client point to LEDScores[1]. Reaching 8 sets
// gameDone, and once gameDone is set no point counts. A host score of 9 ends the game even with no
// point, as the last row shows.
TEST(Points, ScoresStopAtTheEndAndTheGameEndsAtEight)
{
    const struct {
        uint8_t host, client, done;
        BallOutcome outcome;
        uint8_t host_after, client_after, done_after;
    } cases[] = {
        {0, 0, 0, BALL_OUT_HOST_POINT, 1, 0, 0},   {0, 0, 0, BALL_OUT_CLIENT_POINT, 0, 1, 0},
        {3, 4, 0, BALL_OUT_NO_POINT, 3, 4, 0},     {7, 0, 0, BALL_OUT_HOST_POINT, 8, 0, 1},
        {7, 7, 0, BALL_OUT_CLIENT_POINT, 7, 8, 1}, {8, 3, 1, BALL_OUT_HOST_POINT, 8, 3, 1},
        {8, 7, 1, BALL_OUT_CLIENT_POINT, 8, 7, 1}, {9, 0, 0, BALL_OUT_NO_POINT, 9, 0, 1},
    };
    for (const auto& c : cases) {
        GameState_t gs{};
        gs.LEDScores[0] = c.host;
        gs.LEDScores[1] = c.client;
        gs.gameDone = c.done;
        ScorePoint(&gs, c.outcome);
        EXPECT_EQ(gs.LEDScores[0], c.host_after) << int(c.host) << ":" << int(c.client);
        EXPECT_EQ(gs.LEDScores[1], c.client_after) << int(c.host) << ":" << int(c.client);
        EXPECT_EQ(gs.gameDone, c.done_after) << int(c.host) << ":" << int(c.client);
    }
}

// Red fills from bit 8 upward and blue from bit 7 downward, one bit a point, capped at eight. For
// example, 3 points give red 0x0700 (bits 8 to 10) and blue 0x00E0 (bits 7 to 5), and 9 or 255
// give the same as 8.
TEST(LedBars, HostRedFromLed8UpClientBlueFromLed7DownAtMostEight)
{
    const struct {
        uint8_t points;
        uint16_t red, blue;
    } cases[] = {{0, 0x0000, 0x0000}, {1, 0x0100, 0x0080}, {2, 0x0300, 0x00C0}, {3, 0x0700, 0x00E0},
                 {7, 0x7F00, 0x00FE}, {8, 0xFF00, 0x00FF}, {9, 0xFF00, 0x00FF}, {255, 0xFF00, 0x00FF}};
    for (const auto& c : cases) {
        EXPECT_EQ(RedScoreMask(c.points), c.red) << int(c.points);
        EXPECT_EQ(BlueScoreMask(c.points), c.blue) << int(c.points);
    }
}

// CheckedDisplacement passes steps from -10 to 10 and turns any other step into 0, so a received
// step never exceeds the joystick table's largest.
TEST(ReceivedRecords, ClientStepsOutsideTheTableMoveNothing)
{
    const struct {
        int16_t step, applied;
    } cases[] = {{0, 0}, {1, 1}, {-3, -3}, {10, 10}, {-10, -10}, {11, 0}, {-11, 0}, {32767, 0}, {-32768, 0}};
    for (const auto& c : cases) EXPECT_EQ(CheckedDisplacement(c.step), c.applied) << c.step;
}

// CheckStateRecord clips each field in place: paddle centres as ClampPaddleCenter does, ball x to
// 0..315, ball y to 0..235 and points to at most 8. It also sets player 0 to BOTTOM and player 1
// to TOP whatever was received.
TEST(ReceivedRecords, StatesAreClippedBeforeDrawing)
{
    const struct {
        int16_t paddle0, paddle1, ball_x, ball_y;
        uint8_t host_points, client_points;
        int16_t paddle0_after, paddle1_after, ball_x_after, ball_y_after;
        uint8_t host_after, client_after;
    } cases[] = {
        {160, 100, 50, 60, 3, 4, 160, 100, 50, 60, 3, 4},            // a state as the host sends it
        {-32768, 32767, -5, -1, 9, 200, 73, 247, 0, 0, 8, 8},        // far off the screen
        {248, 72, 315, 235, 8, 0, 248, 73, 315, 235, 8, 0},          // the last positions on it
        {0, 0, 316, 236, 0, 8, 73, 73, 315, 235, 0, 8},              // one past them
    };
    for (const auto& c : cases) {
        GameState_t gs{};
        gs.players[0] = {c.paddle0, PLAYER_RED, TOP};
        // 7 is none of playerPosition's named values; the position checks below show it is
        // overwritten.
        gs.players[1] = {c.paddle1, PLAYER_BLUE, static_cast<playerPosition>(7)};
        // Every slot gets the same ball, so each one must come out clipped, not only the first.
        for (Ball_t& ball : gs.balls) ball = {c.ball_x, c.ball_y, 0xFFFF, 1, 0};
        gs.LEDScores[0] = c.host_points;
        gs.LEDScores[1] = c.client_points;
        CheckStateRecord(&gs);
        EXPECT_EQ(gs.players[0].currentCenter, c.paddle0_after) << c.paddle0;
        EXPECT_EQ(gs.players[1].currentCenter, c.paddle1_after) << c.paddle1;
        EXPECT_EQ(gs.players[0].position, BOTTOM);
        EXPECT_EQ(gs.players[1].position, TOP);
        for (const Ball_t& ball : gs.balls) {
            EXPECT_EQ(ball.currentCenterX, c.ball_x_after) << c.ball_x;
            EXPECT_EQ(ball.currentCenterY, c.ball_y_after) << c.ball_y;
        }
        EXPECT_EQ(gs.LEDScores[0], c.host_after);
        EXPECT_EQ(gs.LEDScores[1], c.client_after);
    }
}

// States the host never sends are dropped whole: each row is a state in
// play (no points, paddles at the start, one ball mid-field) with one change.
TEST(Rules, StateRecordValidHoldsTheGamesInvariants)
{
    // Each case is a change to the state in play built in the loop below, with whether
    // StateRecordValid should accept it. The lambdas capture nothing, so they convert to the plain
    // function pointer.
    struct Case {
        const char* what;
        void (*change)(GameState_t&);
        bool valid;
    };
    // The rows pin the accepted ranges: paddles 73..248, ball x 41..275 and ball y from 0 to below
    // 236. gameDone must be set exactly when one side alone has 8, and 9 is refused. winner must
    // be 0 or 1, and 1 needs a game counted in overallScores, with LEDScores[0] at 3 refused and
    // gameDone set refused. A slot whose alive and fifth fields are both 0 is not checked.
    static const Case cases[] = {
        {"a state in play", [](GameState_t&) {}, true},
        {"paddles at both limits", [](GameState_t& s) { s.players[0].currentCenter = 73; s.players[1].currentCenter = 248; }, true},
        {"paddle left of its limit", [](GameState_t& s) { s.players[0].currentCenter = 72; }, false},
        {"paddle right of its limit", [](GameState_t& s) { s.players[1].currentCenter = 249; }, false},
        {"ball against the left wall", [](GameState_t& s) { s.balls[0].currentCenterX = 41; }, true},
        {"ball over the left wall", [](GameState_t& s) { s.balls[0].currentCenterX = 40; }, false},
        {"ball against the right wall", [](GameState_t& s) { s.balls[0].currentCenterX = 275; }, true},
        {"ball over the right wall", [](GameState_t& s) { s.balls[0].currentCenterX = 276; }, false},
        {"ball below the screen", [](GameState_t& s) { s.balls[0].currentCenterY = 236; }, false},
        {"ball above the screen", [](GameState_t& s) { s.balls[0].currentCenterY = -1; }, false},
        {"ball being erased over a wall", [](GameState_t& s) { s.balls[0] = {0, 0, 0xFFFF, 0, 1}; }, false},
        {"empty slot anywhere", [](GameState_t& s) { s.balls[1] = {-500, 900, 0xFFFF, 0, 0}; }, true},
        {"seven points each", [](GameState_t& s) { s.LEDScores[0] = 7; s.LEDScores[1] = 7; }, true},
        {"a win without gameDone", [](GameState_t& s) { s.LEDScores[1] = 8; }, false},
        {"a win with gameDone", [](GameState_t& s) { s.LEDScores[1] = 8; s.gameDone = 1; }, true},
        {"gameDone without a win", [](GameState_t& s) { s.gameDone = 1; }, false},
        {"both sides won", [](GameState_t& s) { s.LEDScores[0] = s.LEDScores[1] = 8; s.gameDone = 1; }, false},
        {"points past the win", [](GameState_t& s) { s.LEDScores[0] = 9; s.gameDone = 1; }, false},
        {"end of match after a counted game", [](GameState_t& s) { s.winner = 1; s.overallScores[1] = 1; }, true},
        {"end of match with no game won", [](GameState_t& s) { s.winner = 1; }, false},
        {"end of match mid-game", [](GameState_t& s) { s.winner = 1; s.overallScores[0] = 1; s.LEDScores[0] = 3; }, false},
        {"end of match with gameDone", [](GameState_t& s) { s.winner = 1; s.overallScores[0] = 1; s.LEDScores[0] = 8; s.gameDone = 1; }, false},
        {"winner neither 0 nor 1", [](GameState_t& s) { s.winner = 2; }, false},
    };
    for (const Case& c : cases) {
        // Value-initialised, so every field not set below starts at 0: no points, winner and
        // gameDone 0, and empty ball slots.
        GameState_t s{};
        s.players[0] = {PADDLE_START_CENTER, PLAYER_RED, BOTTOM};
        s.players[1] = {PADDLE_START_CENTER, PLAYER_BLUE, TOP};
        s.balls[0] = {150, 120, 0xFFFF, 1, 0};
        c.change(s);
        EXPECT_EQ(StateRecordValid(s), c.valid) << c.what;
    }
}

// Pins the byte layout of the records: a change of field order, type or padding shows here rather
// than as a garbled record between host and client.
TEST(Records, SizesAndOffsetsOnTheWire)
{
    EXPECT_EQ(sizeof(SpecificPlayerInfo_t), 10u);
    EXPECT_EQ(sizeof(GameState_t), 92u);
    EXPECT_EQ(offsetof(GameState_t, players), 10u);
    EXPECT_EQ(offsetof(GameState_t, balls), 20u);
    EXPECT_EQ(offsetof(GameState_t, numberOfBalls), 84u);
    EXPECT_EQ(offsetof(GameState_t, winner), 86u);
    EXPECT_EQ(offsetof(GameState_t, gameDone), 87u);
    EXPECT_EQ(offsetof(GameState_t, LEDScores), 88u);
    EXPECT_EQ(offsetof(GameState_t, overallScores), 90u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, acknowledge), 9u);
}

} // namespace
