// Paddleduo's received records, in any order: the client's paddle record as
// the host takes it (and the host's balls stepped against that paddle), the
// host's play record as the client takes it, and join answers. What passes
// must be what the drawing and the LED bars rely on: every paddle drawable
// between the walls and its redraw strips between them too, every ball alive
// 0 or 1 and, when alive, its centre within the margin the driver's clipping
// expects, every score bar a bar and its LED mask on its own half.
#include "fuzz_input.h"
#include "game_rules.h"

namespace {

// The margin around the screen within which a ball's centre is still taken
// (the client's check keeps this one); the driver skips what is off the panel.
constexpr int32_t kMargin = 16;

bool NearScreen(int32_t x, int32_t y)
{
    return x >= -kMargin && x <= 320 + kMargin && y >= -kMargin && y <= FIELD_ROWS + kMargin;
}

bool InsideWalls(const ColumnRange& r)
{
    return r.first <= r.last && r.first > LEFT_WALL && r.last < RIGHT_WALL;
}

// A paddle redrawn from `drawn` to `center`, as the drawing thread does.
void Redraw(int16_t* drawn, int16_t center)
{
    FUZZ_CHECK(PaddleDrawable(center));
    if (center == *drawn) return;
    const PaddleRepaint strips = RepaintPaddle(*drawn, center);
    FUZZ_CHECK(InsideWalls(strips.erase));
    FUZZ_CHECK(InsideWalls(strips.paint));
    *drawn = center;
}

// [0] the client's bar fills from bit 0, [1] the host's from bit 7.
void CheckBars(const uint8_t bars[2])
{
    const int client = __builtin_popcount(bars[0]);
    const int host = __builtin_popcount(bars[1]);
    FUZZ_CHECK(bars[0] == (1u << client) - 1u);
    FUZZ_CHECK(bars[1] == (0xFF00u >> host & 0xFFu));
    FUZZ_CHECK(BlueLedMask(bars) == bars[0]);
    FUZZ_CHECK(RedLedMask(bars) == static_cast<uint16_t>(bars[1] << 8));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    // The host: its own paddle, the client's paddle as last drawn, its balls and bars.
    int16_t hostCenter = PADDLE_START_CENTER;
    int16_t hostDrawnOther = PADDLE_START_CENTER;
    GeneralPlayerInfo_t hostOther{PADDLE_START_CENTER, PLAYER_BLUE, TOP};
    Ball_t hostBalls[MAX_NUM_OF_BALLS]{};
    uint8_t hostBars[2] = {0, 0};
    // The client: the host's paddle as last drawn, the balls it shows, its bars.
    int16_t clientDrawnOther = PADDLE_START_CENTER;
    uint8_t clientBars[2] = {0, 0};
    const uint32_t ownAddress = in.word() | static_cast<uint32_t>(in.word()) << 16 | 1u;

    while (in.more()) {
        const uint8_t kind = in.byte() % 3;
        if (kind == 0) {
            GeneralPlayerInfo_t paddle;
            in.bytes(reinterpret_cast<uint8_t*>(&paddle), sizeof paddle);
            if (CheckPaddleRecord(&paddle)) {
                FUZZ_CHECK(paddle.color == PLAYER_BLUE && paddle.position == TOP);
                hostOther = paddle;
            }
            Redraw(&hostDrawnOther, hostOther.currentCenter);
            // The host's joystick, then one step of each ball against both paddles.
            hostCenter = MovePaddle(hostCenter, JoystickStep(static_cast<int16_t>(in.word())));
            FUZZ_CHECK(PaddleDrawable(hostCenter));
            const uint8_t born = in.byte();
            for (uint32_t i = 0; i < MAX_NUM_OF_BALLS; ++i) {
                Ball_t& ball = hostBalls[i];
                if (!ball.alive && (born >> i & 1)) {
                    // A ball as MoveBall makes one.
                    ball.x_velocity = static_cast<int16_t>(1 + in.byte() % 5);
                    ball.y_velocity = static_cast<int16_t>(1 + in.byte() % 5);
                    ball.currentCenterX = static_cast<int16_t>(90 + in.byte() % 141);
                    ball.currentCenterY = static_cast<int16_t>(40 + in.byte() % 161);
                    ball.color = WHITE;
                    ball.alive = 1;
                }
                if (!ball.alive) continue;
                if (StepBall(&ball, hostCenter, hostOther.currentCenter, hostBars) == BallStep::Left) {
                    ball.alive = 0;
                } else {
                    FUZZ_CHECK(NearScreen(ball.currentCenterX, ball.currentCenterY));
                }
                CheckBars(hostBars);
            }
        } else if (kind == 1) {
            GameState_t received;
            in.bytes(reinterpret_cast<uint8_t*>(&received), sizeof received);
            CheckStateRecord(&received, clientBars);
            // What ReceiveDataFromHost takes from it.
            Redraw(&clientDrawnOther, received.players[0].currentCenter);
            clientBars[0] = received.LEDScores[0];
            clientBars[1] = received.LEDScores[1];
            CheckBars(clientBars);
            for (const Ball_t& ball : received.balls) {
                FUZZ_CHECK(ball.alive <= 1);
                if (!ball.alive) continue;
                FUZZ_CHECK(NearScreen(ball.currentCenterX, MirrorRow(ball.currentCenterY)));
            }
        } else {
            SpecificPlayerInfo_t answer;
            in.bytes(reinterpret_cast<uint8_t*>(&answer), sizeof answer);
            const JoinAnswer kind = ClassifyJoinAnswer(answer, ownAddress);
            FUZZ_CHECK((kind == JoinAnswer::PlayStarted) == (answer.IP_address == 0));
            if (kind == JoinAnswer::Acknowledged || kind == JoinAnswer::Ready) {
                FUZZ_CHECK(answer.IP_address == ownAddress);
            }
            if (answer.IP_address != ownAddress && answer.IP_address != 0) FUZZ_CHECK(kind == JoinAnswer::Other);
        }
    }
    return 0;
}
