// The squares module on the simulated board: a square killed while its thread
// waits for the screen lock gives the lock's unit back, so drawing goes on.
#include "../kernel/kernel_harness.h"
#include "squares.h"

#include <gtest/gtest.h>

namespace {

volatile bool victim_killed = false;
volatile bool victim_was_waiting = false;

// Holds the screen lock while a square's thread comes to wait for it, then
// removes that square as WaitforTap does: lock held, kill, release.
void holder()
{
    ZOLKA_WaitSemaphore(&ScreenMutex);
    writeFIFO(0, 100);
    writeFIFO(0, 100);
    ZOLKA_AddThread(SquareThread, 4, "Square");
    OS_Sleep(50);   // the square claims slot 0 and blocks on the lock
    for (const tcb_t& t : threadControlBlocks) {
        if (t.alive && t.id == Squares[0].ThreadID) victim_was_waiting = t.blocked == &ScreenMutex;
    }
    Squares[0].Alive = 0;
    KillThread(Squares[0].ThreadID);
    victim_killed = true;
    ZOLKA_SignalSemaphore(&ScreenMutex);
    for (;;) OS_Sleep(1000);
}

TEST(SquaresOnTheBoard, AKilledWaiterGivesTheScreenLockBack)
{
    kernel_test::boot([] {
        LCD_Init(false);
        ZOLKA_InitFIFO(0);
        ZOLKA_InitSemaphore(&SensorMutex, 1);
        ZOLKA_InitSemaphore(&ScreenMutex, 1);
        ZOLKA_InitSemaphore(&FlagMutex, 0);
        ZOLKA_AddThread(holder, 6, "Holder");
        ZOLKA_AddThread(idle, 1, "idle");
    });
    sim::run_for_ms(1600);   // the display starts first (about 1.1 s at this build's bus clock)
    ASSERT_TRUE(victim_killed);
    EXPECT_TRUE(victim_was_waiting) << "the square's thread was waiting for the lock when it was killed";
    EXPECT_EQ(ScreenMutex, 1) << "the lock is free again, not still counting the dead waiter";
}

} // namespace
