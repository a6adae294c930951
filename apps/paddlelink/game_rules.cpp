// The game's rules: joystick steps, paddle limits, one step of a ball, points
// and the LED score bars.
#include "game_rules.h"

// From 0, three readings of 8000 give 4000, 6000 and 7000: each call halves the distance to the
// new reading, so one stray reading moves the average only half way.
int16_t JoystickAverage(int16_t average, int16_t x)
{
    return static_cast<int16_t>((static_cast<int32_t>(average) + static_cast<int32_t>(x)) >> 1);
}

int16_t JoystickStep(int16_t average)
{
    // A push towards the screen's right edge reads negative and gives a
    // positive step: the paddle follows the push.
    struct Band {
        int16_t low, high, step;
    };
    static const Band kSteps[] = {
        {-10000, -6000, 10}, {-5999, -4000, 5}, {-3999, -2000, 3}, {-1999, -750, 1}, {-749, 750, 0},
        {751, 2000, -1},     {2001, 4000, -3},  {4001, 6000, -5},  {6001, 10000, -10},
    };
    // The bands run without gaps from -10000 to 10000, and the first band holding the average
    // gives the step, so 4500 gives -5. Only an average beyond ±10000 reaches the final return.
    for (const Band& band : kSteps) {
        if (average >= band.low && average <= band.high) return band.step;
    }
    return 0;
}

int16_t ClampPaddleCenter(int32_t center)
{
    // A paddle whose left end would reach the wall's inner column goes to the minimum: 72 puts its
    // end at 40 and becomes 73.
    if (center - PADDLE_HALF_WIDTH <= LEFT_WALL_INNER) return MIN_PADDLE_CENTER;
    if (center + PADDLE_HALF_WIDTH > RIGHT_WALL_INNER) return MAX_PADDLE_CENTER;
    return static_cast<int16_t>(center);
}

namespace {

enum Zone : uint8_t { LEFT_ZONE, MIDDLE_ZONE, RIGHT_ZONE };

// The ball's middle is its left column plus two. Against centre 100, x 80 (middle 82) is the left
// zone, x 82 (middle 84) the middle and x 115 (middle 117) the right.
Zone ZoneOnPaddle(int16_t x, int16_t center)
{
    const int32_t middle = x + BALL_SIZE / 2;
    if (middle < center - ENGLISH_ZONE) return LEFT_ZONE;
    if (middle > center + ENGLISH_ZONE) return RIGHT_ZONE;
    return MIDDLE_ZONE;
}

bool InHitWindow(int16_t x, int16_t center)
{
    return center - HIT_WINDOW_LEFT <= x && x <= center + HIT_WINDOW_RIGHT;
}

// The top paddle sent the ball down (vy > 0).
void TopEnglish(Zone zone, int16_t* vx, int16_t* vy)
{
    // vy is already positive here. An end hit moves vx by one, then vy by one according to the new
    // vx: vx 2 and vy 3 off the left end give vx 1 and vy 4.
    if (zone == LEFT_ZONE) {
        *vx = static_cast<int16_t>(*vx - 1);
        *vy = static_cast<int16_t>(*vx > 0 ? *vy + 1 : *vy - 1);
    } else if (zone == RIGHT_ZONE) {
        *vx = static_cast<int16_t>(*vx + 1);
        *vy = static_cast<int16_t>(*vx >= 0 ? *vy - 1 : *vy + 1);
    }
    // vy enters at 1 or more, so this only turns a 0 back into 1 and keeps the ball moving down,
    // away from the paddle.
    if (*vy == 0) *vy = 1;
}

// The bottom paddle sent the ball up (vy < 0).
void BottomEnglish(Zone zone, int16_t* vx, int16_t* vy)
{
    // The mirror for a ball sent up: vx -1 and vy -3 off the left end give vx 0 and vy -4.
    if (zone == LEFT_ZONE) {
        *vx = static_cast<int16_t>(*vx + 1);
        *vy = static_cast<int16_t>(*vx > 0 ? *vy + 1 : *vy - 1);
    } else if (zone == RIGHT_ZONE) {
        *vx = static_cast<int16_t>(*vx - 1);
        *vy = static_cast<int16_t>(*vx >= 0 ? *vy - 1 : *vy + 1);
    }
    if (*vy == 0) *vy = -1;
}

} // namespace

BallOutcome StepBall(Ball_t* ball, int16_t* vx, int16_t* vy, int16_t p0, int16_t p1)
{
    const int32_t x = ball->currentCenterX;
    // Example at a wall: x 270 with vx 6 reaches 270 + 6 + 5 = 281, at or past column 280, so vx
    // becomes -6 and the move at the end ends at 264.
    const int32_t y = ball->currentCenterY;

    // Walls.
    if ((*vx > 0 && x + *vx + BALL_SIZE >= RIGHT_WALL_INNER) || (*vx < 0 && x + *vx - 1 <= LEFT_WALL_INNER)) {
        *vx = static_cast<int16_t>(-*vx);
    }

    // Paddles.
    const bool bottom_hit = *vy > 0 && y + *vy + BALL_SIZE >= BOTTOM_HIT_ROW && InHitWindow(ball->currentCenterX, p0);
    const bool top_hit =
        !bottom_hit && *vy < 0 && y + *vy - 1 <= TOP_HIT_ROW && InHitWindow(ball->currentCenterX, p1);
    if (top_hit) {
        *vy = static_cast<int16_t>(-*vy);
        ball->color = PLAYER_BLUE;
        TopEnglish(ZoneOnPaddle(ball->currentCenterX, p1), vx, vy);
    } else if (bottom_hit) {
        *vy = static_cast<int16_t>(-*vy);
        ball->color = PLAYER_RED;
        BottomEnglish(ZoneOnPaddle(ball->currentCenterX, p0), vx, vy);
    } else if ((*vy > 0 && y + *vy + BALL_SIZE >= BOTTOM_HIT_ROW) || (*vy < 0 && y + *vy <= TOP_HIT_ROW)) {
        // Out of the field.
        if (ball->color != PLAYER_RED && ball->color != PLAYER_BLUE) return BALL_OUT_NO_POINT;
        // Only a ball carrying a paddle's colour scores. One leaving downward passed the host's
        // bottom paddle, so the point is the client's, and one leaving upward gives the host's
        // point. The ball is left where it was.
        return *vy > 0 ? BALL_OUT_CLIENT_POINT : BALL_OUT_HOST_POINT;
    }

    ball->currentCenterX = static_cast<int16_t>(x + *vx);
    ball->currentCenterY = static_cast<int16_t>(y + *vy);
    return BALL_MOVED;
}

void ScorePoint(GameState_t* gs, BallOutcome outcome)
{
    // Once a side has won, the game is ending: no further point counts, so a
    // score never passes WINNING_SCORE and the game is counted once.
    if (gs->gameDone) return;
    if (outcome == BALL_OUT_HOST_POINT) gs->LEDScores[0] = static_cast<uint8_t>(gs->LEDScores[0] + 1);
    if (outcome == BALL_OUT_CLIENT_POINT) gs->LEDScores[1] = static_cast<uint8_t>(gs->LEDScores[1] + 1);
    if (gs->LEDScores[0] >= WINNING_SCORE || gs->LEDScores[1] >= WINNING_SCORE) gs->gameDone = 1;
}

uint16_t RedScoreMask(uint8_t hostPoints)
{
    const uint32_t a = hostPoints > WINNING_SCORE ? WINNING_SCORE : hostPoints;
    // Three points: (1 << 3) - 1 = 0x07, shifted to 0x0700, lights bits 8 to 10. Zero points give
    // 0.
    return static_cast<uint16_t>(((1u << a) - 1u) << 8);
}

uint16_t BlueScoreMask(uint8_t clientPoints)
{
    const uint32_t b = clientPoints > WINNING_SCORE ? WINNING_SCORE : clientPoints;
    // Three points: 0xFF << 5 = 0x1FE0, masked to 0xE0, lights bits 5 to 7. With zero, all eight
    // bits are shifted out of the low byte.
    return static_cast<uint16_t>((0xFFu << (8u - b)) & 0xFFu);
}

int16_t CheckedDisplacement(int16_t displacement)
{
    const int32_t step = displacement;
    // An out-of-range step gives 0, not the nearest limit, so a bad step moves the paddle nowhere.
    if (step > static_cast<int32_t>(MAX_DISPLACEMENT) || step < -static_cast<int32_t>(MAX_DISPLACEMENT)) return 0;
    return displacement;
}

namespace {
int16_t Clip(int32_t value, int16_t low, int16_t high)
{
    if (value < low) return low;
    if (value > high) return high;
    return static_cast<int16_t>(value);
}
} // namespace

bool StateRecordValid(const GameState_t& received)
{
    for (const GeneralPlayerInfo_t& paddle : received.players) {
        if (ClampPaddleCenter(paddle.currentCenter) != paddle.currentCenter) return false;
    }
    for (const Ball_t& ball : received.balls) {
        if (!ball.alive && !ball.kill) continue;
        // A drawn ball needs x 41..275 and y 0..235: its five columns between the walls and its
        // five rows on the screen.
        if (ball.currentCenterX <= LEFT_WALL_INNER || ball.currentCenterX + BALL_SIZE > RIGHT_WALL_INNER) return false;
        if (ball.currentCenterY < 0 || ball.currentCenterY + BALL_SIZE > SCREEN_HEIGHT) return false;
    }
    const uint8_t host = received.LEDScores[0];
    const uint8_t client = received.LEDScores[1];
    if (host > WINNING_SCORE || client > WINNING_SCORE) return false;
    const bool someoneWon = host == WINNING_SCORE || client == WINNING_SCORE;
    if (host == WINNING_SCORE && client == WINNING_SCORE) return false;
    if (received.gameDone > 1 || (received.gameDone == 1) != someoneWon) return false;
    if (received.winner > 1) return false;
    if (received.winner == 1) {
        // The match's end is taken only from a state whose game has been counted and cleared, as
        // EndOfGameHost sends it: no points, gameDone 0, and at least one game won.
        const bool counted = host == 0 && client == 0 && received.gameDone == 0;
        if (!counted || received.overallScores[0] + received.overallScores[1] == 0) return false;
    }
    return true;
}

void CheckStateRecord(GameState_t* received)
{
    received->players[0].position = BOTTOM;
    received->players[1].position = TOP;
    for (GeneralPlayerInfo_t& paddle : received->players) {
        paddle.currentCenter = ClampPaddleCenter(paddle.currentCenter);
    }
    for (Ball_t& ball : received->balls) {
        ball.currentCenterX = Clip(ball.currentCenterX, 0, SCREEN_WIDTH - BALL_SIZE);
        ball.currentCenterY = Clip(ball.currentCenterY, 0, SCREEN_HEIGHT - BALL_SIZE);
    }
    for (uint8_t& points : received->LEDScores) {
        if (points > WINNING_SCORE) points = WINNING_SCORE;
    }
}
