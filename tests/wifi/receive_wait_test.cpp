// The receive wait is a build setting: this program is built with
// Paddleduo's network settings, whose wait is 10.05 s. A look for a record
// already waiting takes none of it.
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

volatile int released = 0;
volatile int steps_done = 0;
long looks[4] = {};
uint64_t look_ns[4] = {};
uint8_t looked[4][10];

void look(int i)
{
    while (released < i) zolka_sleep(1);
    std::memset(record, 0x5A, sizeof record);
    const uint64_t start = sim::now_ns();
    looks[i] = ReceiveDataIfWaiting(record, sizeof record);
    look_ns[i] = sim::now_ns() - start;
    std::memcpy(looked[i], record, sizeof record);
    steps_done = steps_done + 1;
}

std::vector<uint8_t> pattern(size_t n, uint8_t first)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
    return v;
}

TEST(ReceiveWait, ALookForAWaitingRecordNeverWaits)
{
    AirSocket host(wifi_settings::kSendTo);
    ASSERT_TRUE(host.ok());
    boot_board([] {
        initCC3100(Client);
        for (int i = 0; i < 4; ++i) look(i);
    }, false);
    const struct {
        std::vector<uint8_t> sent;   // what the host sends before the look
        long result;
        std::vector<uint8_t> record;
    } cases[] = {
        {{}, -1, std::vector<uint8_t>(10, 0x5A)},                  // nothing waiting
        {pattern(10, 1), 0, pattern(10, 1)},                       // a whole record waiting
        {pattern(5, 31), -1, std::vector<uint8_t>(10, 0x5A)},      // half a record: no wait for the rest
        {pattern(10, 61), 0, pattern(10, 61)},                     // the next record starts afresh
    };
    for (int i = 0; i < 4; ++i) {
        if (!cases[i].sent.empty()) host.send(getLocalIP(), cases[i].sent);
        sim::run_for_ms(5);
        released = i;
        ASSERT_TRUE(run_until([i] { return steps_done > i; }, board_ms() + 10000)) << "look " << i;
        EXPECT_EQ(looks[i], cases[i].result) << "look " << i;
        EXPECT_EQ(std::vector<uint8_t>(looked[i], looked[i] + 10), cases[i].record) << "look " << i;
        EXPECT_LT(look_ns[i], 1'000'000u) << "look " << i;
    }
}

} // namespace
