// The game's rules: joystick step and paddle limits, ball steps and hits,
// score bars, the mirror, paddle strips and the received-record checks.
#include "game_rules.h"

namespace {
// Hit boxes, tested against the ball's centre.
constexpr int32_t kHostBoxRow = 238;
constexpr int32_t kClientBoxRow = 2;
constexpr int32_t kBoxHalfWidth = 38;
constexpr int32_t kBoxHalfHeight = 8;
constexpr int16_t kBounceSpeed = 2;
constexpr int32_t kBallHalf = 2;
// A received ball's centre further than this outside the screen is taken as gone.
constexpr int32_t kOffScreenMargin = 16;

int32_t Magnitude(int32_t v) { return v < 0 ? -v : v; }

// Where a ball centre sits in a paddle's box, by the box's two diagonals:
// wy = 38 * dy against hx = 8 * dx, dx and dy measured from the ball to the
// box's centre.
enum class Side : uint8_t { Above, Right, Left, Below };

// Scaling dy by the box's half-width and dx by its half-height turns the comparisons into tests
// against the box's diagonals. For example, dx = 30, dy = 0 gives hx = 240, wy = 0 and a positive
// sum, so Left: the ball lies left of the centre. dx = dy = 0 falls through to Below.
Side SideInBox(int32_t dx, int32_t dy)
{
    const int32_t wy = kBoxHalfWidth * dy;
    const int32_t hx = kBoxHalfHeight * dx;
    if (hx < wy) return wy + hx > 0 ? Side::Above : Side::Right;
    return wy + hx > 0 ? Side::Left : Side::Below;
}

bool InBox(int32_t dx, int32_t dy)
{
    return Magnitude(dx) <= kBoxHalfWidth && Magnitude(dy) <= kBoxHalfHeight;
}

// Walks the nine bars a side can show (0 through 8 points). For the client these are 0, 1, 3, 7 …
// 0xFF; for the host they are 0, 0x80, 0xC0 … 0xFF. Any other byte is not a bar.
bool IsBar(uint8_t bar, bool fromBitZero)
{
    uint8_t b = 0;
    for (int points = 0; points <= 8; ++points) {
        if (bar == b) return true;
        b = fromBitZero ? AddClientPoint(b) : AddHostPoint(b);
    }
    return false;
}
} // namespace

int16_t JoystickStep(int16_t x)
{
    // Widening to 32 bits keeps x + 85 from overflowing at 32767. Readings from -1084 to 914 give
    // 0; 915 gives 1, and -1085 gives -1.
    return static_cast<int16_t>((static_cast<int32_t>(x) + 85) / 1000);
}

int16_t MovePaddle(int16_t center, int16_t step)
{
    // A sum outside the walls is replaced by the nearest limit. With center 240 and step 9, c is
    // 249, and 249 + 32 ≥ 280, so the result is 248. Step 0 only re-clamps a centre.
    const int32_t c = static_cast<int32_t>(center) + step;
    if (c + PADDLE_HALF_WIDTH >= RIGHT_WALL) return MAX_PADDLE_CENTER;
    if (c - PADDLE_HALF_WIDTH <= LEFT_WALL + 1) return MIN_PADDLE_CENTER;
    return static_cast<int16_t>(c);
}

BallStep StepBall(Ball_t* ball, int16_t hostCenter, int16_t clientCenter, uint8_t bars[2])
{
    const int32_t x = ball->currentCenterX;
    const int32_t y = ball->currentCenterY;

    // Walls.
    if (x + ball->x_velocity - kBallHalf <= LEFT_WALL + 1 || x + ball->x_velocity + kBallHalf >= RIGHT_WALL) {
        ball->x_velocity = static_cast<int16_t>(-ball->x_velocity);
    }

    // The host's paddle sends the ball up.
    int32_t dx = hostCenter - x;
    int32_t dy = kHostBoxRow - y;
    // Inside the host's box the leave test below is skipped for this step. The client's box is
    // still tested.
    if (InBox(dx, dy)) {
        ball->color = PLAYER_RED;
        const Side side = SideInBox(dx, dy);
        if (side != Side::Below) ball->y_velocity = -kBounceSpeed;
        if (side == Side::Right && ball->x_velocity > 0) ball->x_velocity = -kBounceSpeed;
        if (side == Side::Left && ball->x_velocity < 0) ball->x_velocity = kBounceSpeed;
    } else if (y > FIELD_ROWS || y < 0) {
        // A white ball scores nothing. Returning here leaves the ball's position unchanged.
        if (ball->color == PLAYER_BLUE) bars[0] = AddClientPoint(bars[0]);
        return BallStep::Left;
    }

    // The client's paddle sends the ball down.
    dx = clientCenter - x;
    dy = kClientBoxRow - y;
    if (InBox(dx, dy)) {
        ball->color = PLAYER_BLUE;
        const Side side = SideInBox(dx, dy);
        if (side != Side::Above) ball->y_velocity = kBounceSpeed;
        if (side == Side::Right && ball->x_velocity > 0) ball->x_velocity = -kBounceSpeed;
        if (side == Side::Left && ball->x_velocity < 0) ball->x_velocity = kBounceSpeed;
    } else if (y > FIELD_ROWS || y < 3) {
        if (ball->color == PLAYER_RED) bars[1] = AddHostPoint(bars[1]);
        return BallStep::Left;
    }

    // This move uses any velocity changed above.
    ball->currentCenterX = static_cast<int16_t>(x + ball->x_velocity);
    ball->currentCenterY = static_cast<int16_t>(y + ball->y_velocity);
    return BallStep::Moved;
}

uint8_t AddClientPoint(uint8_t bar)
{
    if (bar == 0) return 1;
    // 1 → 3 → 7 … 0xFF; the bit shifted past bit 7 is dropped, so 0xFF stays 0xFF.
    return static_cast<uint8_t>(bar | (bar << 1));
}

uint8_t AddHostPoint(uint8_t bar)
{
    if (bar == 0) return 0x80;
    return static_cast<uint8_t>(bar | (bar >> 1));
}

uint16_t BlueLedMask(const uint8_t bars[2]) { return bars[0]; }

// A host bar of 0xC0 becomes 0xC000.
uint16_t RedLedMask(const uint8_t bars[2]) { return static_cast<uint16_t>(bars[1] << 8); }

// The host's box row 238 maps to 2, the client's box row.
int16_t MirrorRow(int16_t row) { return static_cast<int16_t>(FIELD_ROWS - row); }

PaddleRepaint RepaintPaddle(int16_t drawn, int16_t center)
{
    const int16_t p = drawn;
    const int16_t c = center;
    const int32_t distance = Magnitude(static_cast<int32_t>(c) - p);
    // At exactly 64 columns the old and new paddles just touch, e.g. 100 → 164 erases 68..131 and
    // paints 132..195.
    if (distance > 2 * PADDLE_HALF_WIDTH) {
        return {{static_cast<int16_t>(p - PADDLE_HALF_WIDTH), static_cast<int16_t>(p + PADDLE_HALF_WIDTH - 1)},
                {static_cast<int16_t>(c - PADDLE_HALF_WIDTH), static_cast<int16_t>(c + PADDLE_HALF_WIDTH - 1)}};
    }
    // 100 → 110: the old paddle covered 68..131 and the new one covers 78..141, so 68..77 is
    // erased and 132..141 painted.
    if (c > p) {
        return {{static_cast<int16_t>(p - PADDLE_HALF_WIDTH), static_cast<int16_t>(c - PADDLE_HALF_WIDTH - 1)},
                {static_cast<int16_t>(p + PADDLE_HALF_WIDTH), static_cast<int16_t>(c + PADDLE_HALF_WIDTH - 1)}};
    }
    // When center equals drawn, both ranges come out empty (first = last + 1), e.g. erase
    // 132..131.
    return {{static_cast<int16_t>(c + PADDLE_HALF_WIDTH), static_cast<int16_t>(p + PADDLE_HALF_WIDTH - 1)},
            {static_cast<int16_t>(c - PADDLE_HALF_WIDTH), static_cast<int16_t>(p - PADDLE_HALF_WIDTH - 1)}};
}

bool PaddleDrawable(int16_t center)
{
    // Accepts the same centres that MovePaddle keeps to, 73..248.
    return center + PADDLE_HALF_WIDTH <= RIGHT_WALL && center - PADDLE_HALF_WIDTH >= LEFT_WALL + 1;
}

JoinAnswer ClassifyJoinAnswer(const SpecificPlayerInfo_t& answer, uint32_t ownAddress)
{
    // Address 0 is tested first because a play record's first 10 bytes are its join part, which is
    // never filled.
    if (answer.IP_address == 0) return JoinAnswer::PlayStarted;
    if (answer.IP_address != ownAddress) return JoinAnswer::Other;
    // Ready is tested before acknowledge because the host keeps acknowledge set on every reply,
    // including the ready one.
    if (answer.ready != 0) return JoinAnswer::Ready;
    if (answer.acknowledge != 0) return JoinAnswer::Acknowledged;
    return JoinAnswer::Other;
}

bool CheckPaddleRecord(GeneralPlayerInfo_t* paddle)
{
    if (paddle->color != PLAYER_BLUE) return false;
    paddle->currentCenter = MovePaddle(paddle->currentCenter, 0);
    // The record is changed in place: the host draws the client's paddle in its top rows.
    paddle->position = TOP;
    return true;
}

bool IsPlayRecord(const GameState_t& state) { return state.player.IP_address == 0; }

void CheckStateRecord(GameState_t* state, const uint8_t previous[2])
{
    state->players[0].currentCenter = MovePaddle(state->players[0].currentCenter, 0);
    state->players[0].color = PLAYER_RED;
    state->players[0].position = TOP;
    for (Ball_t& ball : state->balls) {
        const int32_t x = ball.currentCenterX;
        const int32_t y = ball.currentCenterY;
        // The host keeps every ball between the walls: a square over a wall
        // (or the labels beyond it) would leave its mark there once erased.
        const bool inField = x - kBallHalf > LEFT_WALL && x + kBallHalf - 1 < RIGHT_WALL;
        const bool nearScreen = y >= -kOffScreenMargin && y < FIELD_ROWS + kOffScreenMargin;
        // Together the two tests keep a ball with its centre in columns 43..278 and rows -16..255.
        if (ball.alive != 1 || !inField || !nearScreen) ball.alive = 0;
    }
    // `previous` is the board's current bars, so a bad byte leaves the score shown as it was.
    if (!IsBar(state->LEDScores[0], true)) state->LEDScores[0] = previous[0];
    if (!IsBar(state->LEDScores[1], false)) state->LEDScores[1] = previous[1];
}
