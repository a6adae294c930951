// Paddlelink's ball threads on the simulated board: a ball that finds every
// slot taken is not born (and writes nothing past the table), and a ball that
// is born has nothing drawn to erase.
#include <cstring>

#include "../kernel/kernel_harness.h"
#include "paddlelink.h"

#include <gtest/gtest.h>

namespace {

// Byte copy of gamestate taken once every slot is filled. The first test compares against it to
// show that the unborn ball wrote nothing.
GameState_t before;

// Marks every ball slot alive, with slot i at x 50+i so each slot's values are its own. It gives
// numberOfBalls, winner and gameDone values that no ball should write, so any stray write shows.
void fill_every_slot()
{
    for (uint32_t i = 0; i < MAX_NUM_OF_BALLS; ++i) {
        gamestate.balls[i] = {static_cast<int16_t>(50 + i), 100, 0xFFFF, 1, 0};
        previousBalls[i] = {static_cast<int16_t>(50 + i), 100};
    }
    gamestate.numberOfBalls = 0x5A5A;
    gamestate.winner = 0x11;
    gamestate.gameDone = 0x22;
    std::memcpy(&before, &gamestate, sizeof before);
}

TEST(BallThreads, ABallWithNoFreeSlotEndsAndWritesNothing)
{
    kernel_test::boot([] {
        fill_every_slot();
        ZOLKA_AddThread(MoveBall, 10, 0xFFFFFFFF, "MOVE_BALL_______");
        ZOLKA_AddThread(&kernel_test::spin_forever, 255, 0xFFFFFFFF, "IDLE");
    });
    sim::run_for_ms(200);
    EXPECT_EQ(kernel_test::thread_named("MOVE_BALL_______"), nullptr) << "the unborn ball's thread ended";
    EXPECT_EQ(std::memcmp(&before, &gamestate, sizeof before), 0) << "the state is as it was";
    // previousBalls lies outside gamestate, so the memcmp does not cover it; each entry must still
    // hold its x of 50+i.
    for (uint32_t i = 0; i < MAX_NUM_OF_BALLS; ++i) EXPECT_EQ(previousBalls[i].CenterX, 50 + int(i));
}

TEST(BallThreads, ANewBallHasNothingDrawnToErase)
{
    kernel_test::boot([] {
        fill_every_slot();
        // Slot 5 becomes the only free slot, so a ball that is born can only land there.
        gamestate.balls[5].alive = 0;
        gamestate.gameDone = 0;
        gamestate.players[0] = {160, PLAYER_RED, BOTTOM};
        gamestate.players[1] = {160, PLAYER_BLUE, TOP};
        ZOLKA_AddThread(MoveBall, 10, 0xFFFFFFFF, "MOVE_BALL_______");
        ZOLKA_AddThread(&kernel_test::spin_forever, 255, 0xFFFFFFFF, "IDLE");
    });
    sim::run_for_ms(5);
    EXPECT_NE(kernel_test::thread_named("MOVE_BALL_______"), nullptr);
    EXPECT_EQ(gamestate.balls[5].alive, 1);
    EXPECT_EQ(gamestate.balls[5].color, 0xFFFF);
    // fill_every_slot left x 55 in this entry. NOT_DRAWN in both coordinates says there is nothing
    // there to erase.
    EXPECT_EQ(previousBalls[5].CenterX, NOT_DRAWN);
    EXPECT_EQ(previousBalls[5].CenterY, NOT_DRAWN);
    EXPECT_GE(gamestate.balls[5].currentCenterX, 41);
    EXPECT_LE(gamestate.balls[5].currentCenterX, 280);
}

} // namespace
