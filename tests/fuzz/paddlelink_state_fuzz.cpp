// Paddlelink's received state records: any 92 bytes. A state that passes the
// client's check must hold what the drawing and the LED bars rely on, and the
// host's rules must run on it (balls step, points count) without fault.
#include <cstring>

#include "fuzz_input.h"
#include "game_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    GameState_t received;
    in.bytes(reinterpret_cast<uint8_t*>(&received), sizeof received);
    if (!StateRecordValid(received)) return 0;
    GameState_t drawn = received;
    CheckStateRecord(&drawn);
    // A valid state needs no clipping: what is drawn is what was sent.
    for (int i = 0; i < static_cast<int>(MAX_NUM_OF_BALLS); ++i) {
        if (!received.balls[i].alive && !received.balls[i].kill) continue;
        FUZZ_CHECK(std::memcmp(&drawn.balls[i], &received.balls[i], sizeof(Ball_t)) == 0);
    }
    for (int i = 0; i < 2; ++i) {
        FUZZ_CHECK(drawn.players[i].currentCenter == received.players[i].currentCenter);
        FUZZ_CHECK(drawn.players[i].currentCenter - PADDLE_HALF_WIDTH > LEFT_WALL_INNER);
        FUZZ_CHECK(drawn.players[i].currentCenter + PADDLE_HALF_WIDTH <= RIGHT_WALL_INNER);
        FUZZ_CHECK(drawn.LEDScores[i] <= WINNING_SCORE);
    }
    FUZZ_CHECK(__builtin_popcount(RedScoreMask(drawn.LEDScores[0])) == drawn.LEDScores[0]);
    FUZZ_CHECK(__builtin_popcount(BlueScoreMask(drawn.LEDScores[1])) == drawn.LEDScores[1]);
    for (Ball_t& ball : drawn.balls) {
        if (!ball.alive || ball.kill) continue;
        int16_t vx = static_cast<int16_t>(static_cast<int8_t>(in.byte()) % 6);
        int16_t vy = static_cast<int16_t>(static_cast<int8_t>(in.byte()) % 6);
        ScorePoint(&drawn, StepBall(&ball, &vx, &vy, drawn.players[0].currentCenter, drawn.players[1].currentCenter));
        FUZZ_CHECK(drawn.LEDScores[0] <= WINNING_SCORE && drawn.LEDScores[1] <= WINNING_SCORE);
    }
    return 0;
}
