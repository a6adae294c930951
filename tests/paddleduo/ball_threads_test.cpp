// Paddleduo's ball threads on the simulated board: a mover that finds every
// slot taken gives its count back and ends without touching a slot, and with
// the generator running the ball count always equals the balls on the field.
#include <cstring>

#include "../kernel/kernel_harness.h"
#include "paddleduo.h"

#include <gtest/gtest.h>

namespace {

Ball_t before[MAX_NUM_OF_BALLS];

uint32_t AliveSlots()
{
    uint32_t n = 0;
    for (const Ball_t& b : balls) n += b.alive == 1 ? 1 : 0;
    return n;
}

TEST(BallThreads, AMoverWithNoFreeSlotGivesItsCountBackAndEnds)
{
    kernel_test::boot([] {
        for (uint32_t i = 0; i < MAX_NUM_OF_BALLS; ++i) {
            balls[i] = {static_cast<int16_t>(60 + i), 100, 0xFFFF, 1, 1, 1};
        }
        std::memcpy(before, balls, sizeof before);
        numberOfBalls = 5;   // raised for this mover by the generator
        ZOLKA_AddThread(MoveBall, 2, "MoveBall");
        ZOLKA_AddThread(&kernel_test::spin_forever, 255, "idle");
    });
    sim::run_for_ms(200);
    EXPECT_EQ(kernel_test::thread_named("MoveBall"), nullptr) << "the unborn ball's thread ended";
    EXPECT_EQ(numberOfBalls, 4) << "its count is given back";
    EXPECT_EQ(std::memcmp(before, balls, sizeof before), 0) << "no slot was touched";
}

TEST(BallThreads, TheCountFollowsTheBallsWhileTheyComeAndGo)
{
    kernel_test::boot([] {
        player_1 = {100, PLAYER_RED, BOTTOM};
        player_2 = {200, PLAYER_BLUE, TOP};
        ZOLKA_AddThread(GenerateBall, 3, "idle");
        ZOLKA_AddThread(&kernel_test::spin_forever, 255, "idle");
    });
    bool some_left = false;
    uint32_t most = 0;
    for (int second = 0; second < 40; ++second) {
        sim::run_for_ms(1000);
        EXPECT_EQ(numberOfBalls, AliveSlots()) << "after " << second + 1 << " s";
        if (AliveSlots() < most) some_left = true;
        if (AliveSlots() > most) most = AliveSlots();
    }
    EXPECT_TRUE(some_left) << "balls left the field on the way";
    EXPECT_LE(most, MAX_NUM_OF_BALLS);
}

} // namespace
