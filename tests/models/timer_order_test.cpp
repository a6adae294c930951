// The order the simulated CPU fires its timers in: the earliest due first,
// ties in the order the timers were made, whatever order they were armed,
// re-armed and cancelled in; a timer that an action arms among timers already
// due takes its place among them.
//
// This file is built without the block callback (CMakeLists.txt): the
// actions here stand for a model's, which run on the simulator's side and
// take no service of the CPU halfway through.
#include <gtest/gtest.h>

#include "harness.h"
#include "simulator_calls.h"
#include "virtual_cpu.h"

namespace {

int fired[8];
int fired_count = 0;
uint64_t start = 0;
sim::Timer t2([] { fired[fired_count++] = 2; });
sim::Timer t0([] {
    fired[fired_count++] = 0;
    t2.arm_at(start + 100);   // due at once, tied with t1, t3 and t5, and made before them
});
sim::Timer t1([] { fired[fired_count++] = 1; });
sim::Timer t3([] { fired[fired_count++] = 3; });
sim::Timer t4([] { fired[fired_count++] = 4; });
sim::Timer t5([] { fired[fired_count++] = 5; });

void firmware_main()
{
    start = sim::cpu_cycles() + 1000;
    t3.arm_at(start + 100);
    t1.arm_at(start + 100);
    t4.arm_at(start + 50);
    t4.arm_at(start + 300);   // re-armed later
    t5.arm_at(start + 200);
    t5.arm_at(start + 100);   // re-armed earlier, into the tie
    t0.arm_at(start + 100);
    t2.arm_at(start + 10);
    t2.cancel();
    sim_cpu_spin(2000);
}

} // namespace

TEST(Timers, FireEarliestFirstAndTiesInTheOrderTheyWereMade)
{
    sim::power_on(&firmware_main);
    sim::run_for_ms(10);
    const int expected[] = {0, 2, 1, 3, 5, 4};
    ASSERT_EQ(fired_count, 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(fired[i], expected[i]) << "timer fired " << i + 1 << "th";
}
