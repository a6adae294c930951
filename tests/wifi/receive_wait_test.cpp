// The receive wait is a build setting: this program is built with
// Paddleduo's network settings, whose wait is 10.05 s.
#include <algorithm>
#include <cstring>

#include "wifi_test_support.h"

using namespace wifi_test;

namespace {

volatile bool finished = false;
long result = 0;
uint64_t waited_ns = 0;
uint8_t record[10];

TEST(ReceiveWait, IsTheBuildsWaitBeforeAndInsideTheReceive)
{
    boot_board([] {
        initCC3100(Client);
        std::memset(record, 0x5A, sizeof record);
        const uint64_t start = sim::now_ns();
        result = ReceiveData(record, sizeof record);
        waited_ns = sim::now_ns() - start;
        finished = true;
    }, false);
    ASSERT_TRUE(run_until([] { return finished; }, 15000));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(std::vector<uint8_t>(record, record + 10), std::vector<uint8_t>(10, 0x5A));
    EXPECT_GE(waited_ns, 10'050'000'000u);
    EXPECT_LT(waited_ns, 10'051'000'000u);
    const auto& calls = sim::wifi::calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "sl_SetSockOpt(0, 1, 20, 10 s 50000 us, 8) = 0"), calls.end());
}

// A thread waiting in a receive is ready and busy as far as the kernel
// sees: the tick still runs, and a more urgent thread that wakes from its
// sleep takes the processor inside the wait, as on the chip.
volatile bool receive_finished = false;
volatile uint32_t urgent_wakes = 0;
volatile uint32_t wakes_during_receive = 0;
long receive_result = 0;

void urgent_thread()
{
    for (;;) {
        zolka_sleep(100);
        urgent_wakes = urgent_wakes + 1;
    }
}

TEST(ReceiveWait, IsPreemptedByTheTickAndAMoreUrgentThread)
{
    kernel_test::boot([] {
        ZOLKA_AddThread([] {
            initCC3100(Client);
            const uint32_t wakes_before = urgent_wakes;
            receive_result = ReceiveData(record, sizeof record);
            wakes_during_receive = urgent_wakes - wakes_before;
            receive_finished = true;
            for (;;) zolka_sleep(1000);
        }, 1, 0xFFFFFFFF, "WAITER");
        ZOLKA_AddThread(&urgent_thread, 0, 0xFFFFFFFF, "URGENT");
        ZOLKA_AddThread(&kernel_test::spin_forever, 255, 0xFFFFFFFF, "IDLE");
    });
    sim::pace_to_wall_clock(false);
    ASSERT_TRUE(run_until([] { return receive_finished; }, 15000));
    EXPECT_EQ(receive_result, -1);
    // The receive waits 10.05 s; the urgent thread wakes every 100 ms.
    EXPECT_GE(wakes_during_receive, 99u);
    EXPECT_LE(wakes_during_receive, 101u);
}

} // namespace
