// The client's end-of-game thread on the simulated board: a play thread that
// is waiting for the Wi-Fi lock when the end comes is handed the lock as the
// end thread gives it back, and is killed holding it. Every lock is free
// again when the next game's threads start.
#include "../wifi/wifi_test_support.h"
#include "fusegrid.h"
#include "LCD.h"

using namespace wifi_test;

namespace {

volatile uint32_t waiter_turns = 0;
volatile bool started = false;

void Holder(void)
{
    ZOLKA_WaitSemaphore(&WIFI_semaphore);
    sleep(100);
    ZOLKA_SignalSemaphore(&WIFI_semaphore);
    for (;;) sleep(1000);
}

// Takes the lock briefly, again and again: at any moment it is either
// holding the lock or waiting for it.
void Waiter(void)
{
    for (;;) {
        ZOLKA_WaitSemaphore(&WIFI_semaphore);
        waiter_turns = waiter_turns + 1;
        sleep(5);
        ZOLKA_SignalSemaphore(&WIFI_semaphore);
    }
}

void StartEnd(void)
{
    sleep(50);
    ZOLKA_AddThread(EndOfGameClient, 1, 0xFFFFFFFF, "EndOfGameClient");
    for (;;) sleep(1000);
}

TEST(LocksAfterTheKill, AreAllFreeWhileTheClientRejoins)
{
    boot_board([] {
        FreeAllLocks();
        LCD_Init(false);
        initCC3100(Client);
        ZOLKA_AddThread(Holder, 50, 0xFFFFFFFF, "Holder");
        ZOLKA_AddThread(Waiter, 60, 0xFFFFFFFF, "Waiter");
        ZOLKA_AddThread(StartEnd, 40, 0xFFFFFFFF, "StartEnd");
        started = true;
    }, false);
    ASSERT_TRUE(run_until([] { return started; }, 5000));
    // The end thread is alone, waiting for a board no host sends.
    ASSERT_TRUE(run_until([] { return kernel_test::thread_named("Waiter") == nullptr; }, 10000));
    EXPECT_GE(waiter_turns, 1u);
    sim::run_for_ms(1500);
    EXPECT_NE(kernel_test::thread_named("EndOfGameClient"), nullptr);
    EXPECT_EQ(NumberOfThreads, 1u);
    EXPECT_EQ(WIFI_semaphore, 1);
    EXPECT_EQ(LCD_semaphore, 1);
    EXPECT_EQ(LED_semaphore, 1);
    EXPECT_EQ(clientSpecific.joined, 1) << "it asks to rejoin";
}

} // namespace
