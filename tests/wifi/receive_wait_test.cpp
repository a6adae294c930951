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

} // namespace
