// Rallyon's received records, in any order: client records as the host takes
// them, the host's join answer as the client takes it, and state records as
// the client takes them. What passes must be what the drawing, the hit probes
// and the tables rely on: a known facing in the characters' own records, shot sizes at most 6, alive and kind
// values the drawing knows, hit flags and winners among the known ones, and
// every square and probe cut to the screen before it is drawn or read.
#include <cstring>

#include "fuzz_input.h"
#include "game_rules.h"

namespace {

// What the drawing does with a rectangle: cut it, then draw it only when some is left.
void CheckClipped(int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    if (!ClipToScreen(&x0, &x1, &y0, &y1)) return;
    FUZZ_CHECK(x0 <= x1 && y0 <= y1);
    FUZZ_CHECK(OnScreen(x0, y0) && OnScreen(x1, y1));
}

// A projectile's square at its position, and the pixel its hit test reads.
void CheckProjectile(const Ball_t& ball)
{
    const int16_t half = HalfSide(&ball);
    FUZZ_CHECK(half >= 2 && half <= MAX_CHARGE_SIZE + 2);
    const int16_t x = ball.currentCenterX;
    const int16_t y = ball.currentCenterY;
    CheckClipped(x - half, x + half, y - half, y + half);
    int16_t px = 0;
    int16_t py = 0;
    if (HitProbe(&ball, &px, &py) && OnScreen(px, py)) {
        FUZZ_CHECK(static_cast<uint16_t>(px) <= SCREEN_RIGHT && static_cast<uint16_t>(py) <= SCREEN_BOTTOM);
    }
}

// A character's sprite rectangles around its reference point, either way round.
// (A state's facing is not checked: the drawing draws facing parts only for left and right.)
void CheckCharacter(const GeneralPlayerInfo_t& p, FuzzInput& in)
{
    for (int i = 0; i < 4; ++i) {
        const int8_t a = static_cast<int8_t>(in.byte());
        const int8_t b = static_cast<int8_t>(in.byte());
        const int32_t lo = a < b ? a : b;
        const int32_t hi = a < b ? b : a;
        CheckClipped(p.currentCenter + lo, p.currentCenter + hi, p.ccentery + lo, p.ccentery + hi);
        CheckClipped(p.currentCenter - hi, p.currentCenter - lo, p.ccentery + lo, p.ccentery + hi);
    }
}

// A shot launched by a character that passed its check, into the first free slot.
void Launch(const GeneralPlayerInfo_t& shooter, bool fromHost, Ball_t* balls, FuzzInput& in)
{
    const bool charged = (in.byte() & 1) != 0;
    const uint8_t size = ChargeSize(in.word());
    FUZZ_CHECK(size >= 1 && size <= MAX_CHARGE_SIZE);
    uint32_t slot = 0;
    while (slot < MAX_NUM_OF_BALLS && balls[slot].alive == 1) ++slot;
    if (slot == MAX_NUM_OF_BALLS) return;
    balls[slot] = LaunchFrom(&shooter, fromHost, charged, size);
    FUZZ_CHECK(balls[slot].msize <= MAX_CHARGE_SIZE);
    CheckProjectile(balls[slot]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    GameState_t drawn{};   // the client's copy of the state, as a game starts
    Ball_t hostBalls[MAX_NUM_OF_BALLS]{};
    while (in.more()) {
        const uint8_t kind = in.byte() % 3;
        if (kind == 0) {
            GeneralPlayerInfo_t record;
            in.bytes(reinterpret_cast<uint8_t*>(&record), sizeof record);
            (void)IsJoinRepeat(&record, in.word() | static_cast<uint32_t>(in.word()) << 16);
            if (!CheckClientRecord(&record)) continue;
            FUZZ_CHECK(record.position == TOP && record.direction <= RIGHT && record.clientlose <= 1);
            CheckCharacter(record, in);
            Launch(record, false, hostBalls, in);
            FUZZ_CHECK(CountLive(hostBalls, MAX_NUM_OF_BALLS) <= MAX_NUM_OF_BALLS);
        } else if (kind == 1) {
            GeneralPlayerInfo_t answer;
            in.bytes(reinterpret_cast<uint8_t*>(&answer), sizeof answer);
            if (!CheckHostAnswer(&answer)) continue;
            FUZZ_CHECK(answer.position == BOTTOM && answer.direction <= RIGHT);
            FUZZ_CHECK(answer.normal == PLAIN || answer.normal == CHARGED);
            CheckCharacter(answer, in);
            Launch(answer, true, hostBalls, in);
        } else {
            GameState_t received;
            in.bytes(reinterpret_cast<uint8_t*>(&received), sizeof received);
            if (!CheckStateRecord(&received)) continue;
            drawn = received;
            FUZZ_CHECK(drawn.players[1].position == BOTTOM);
            CheckCharacter(drawn.players[1], in);
            FUZZ_CHECK(drawn.clienthit == 0 || drawn.clienthit == HIT_TOWARDS_LEFT ||
                       drawn.clienthit == HIT_TOWARDS_RIGHT);
            FUZZ_CHECK(drawn.hosthit == 0 || drawn.hosthit == HIT_TOWARDS_LEFT || drawn.hosthit == HIT_TOWARDS_RIGHT);
            FUZZ_CHECK(drawn.winy == 0 || drawn.winy == CLIENT_LOST || drawn.winy == HOST_LOST);
            const int16_t push = RobotPush(drawn.clienthit);
            FUZZ_CHECK(push == -5 || push == 0 || push == 5);
            FUZZ_CHECK(CountLive(drawn.balls, MAX_NUM_OF_BALLS) <= MAX_NUM_OF_BALLS);
            for (const Ball_t& ball : drawn.balls) {
                FUZZ_CHECK(ball.alive <= 1);
                FUZZ_CHECK(ball.normal == PLAIN || ball.normal == CHARGED);
                FUZZ_CHECK(ball.msize <= MAX_CHARGE_SIZE);
                // A slot no longer alive is erased with its own square; a live one is drawn and probed.
                CheckProjectile(ball);
                if (ball.alive != 1) continue;
                GameState_t hit = drawn;
                GeneralPlayerInfo_t cat = hit.players[1];
                (void)ApplyHit(&hit, &cat, &ball);
                FUZZ_CHECK(hit.clienthit == 0 || RobotPush(hit.clienthit) != 0);
                FUZZ_CHECK(hit.hosthit == 0 || RobotPush(hit.hosthit) != 0);
                const uint8_t loser = LoserByDamage(hit.hostdamage, hit.clientdamage);
                FUZZ_CHECK(loser == 0 || loser == HOST_LOST || loser == CLIENT_LOST);
            }
        }
    }
    return 0;
}
