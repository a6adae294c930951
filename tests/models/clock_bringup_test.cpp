// Bring-up of the clocks and the delays, against the clock, power, flash,
// watchdog and Timer32 models.
#include <gtest/gtest.h>

#include "BSP.h"
#include "board.h"
#include "board_models.h"
#include "driverlib.h"
#include "harness.h"
#include "vector_table.h"
#include "virtual_cpu.h"

namespace {

// firmware_main fills this in call order, and the delay test reads entries 0 to 6.
uint64_t delay_ns[8];
// It is set after the last measurement, so a test that sees it true knows all seven finished
// within the run.
bool done = false;

uint64_t measure(void (*wait)(uint32_t), uint32_t amount)
{
    // This takes simulated CPU time around one call, so the result includes the call's own
    // overhead as well as the wait.
    const uint64_t start = sim::cpu_now_ns();
    wait(amount);
    return sim::cpu_now_ns() - start;
}

void firmware_main()
{
    // The clock test reads the clock, power, flash, watchdog and port state these leave behind,
    // and the delays are measured only after them.
    SystemInit();
    BSP_InitBoard();
    delay_ns[0] = measure(&DelayMs, 1);
    delay_ns[1] = measure(&DelayMs, 2);
    delay_ns[2] = measure(&DelayMs, 3);
    delay_ns[3] = measure(&DelayMs, 30);
    delay_ns[4] = measure(&delay, 10);
    delay_ns[5] = measure(&delay, 1000);
    delay_ns[6] = measure(&DelayMs, 0);
    done = true;
}

} // namespace

TEST(BringUp, ClocksVoltageFlashAndWatchdogAreSetForFortyEightMegahertz)
{
    sim::power_on(&firmware_main);
    // 200 ms of simulated time covers the 36 ms of DelayMs calls and the roughly 1 ms of delay
    // calls.
    sim::run_for_ms(200);
    ASSERT_TRUE(done);
    sim::BoardModels& b = sim::board();
    EXPECT_EQ(b.clock.mclk_hz(), 48000000u);
    EXPECT_EQ(b.clock.hsmclk_hz(), 24000000u);
    EXPECT_EQ(b.clock.smclk_hz(), 12000000u);
    EXPECT_EQ(sim::cpu_mclk_hz(), 48000000u);
    EXPECT_EQ(b.power.core_voltage_level(), 1u);
    for (uint32_t bank : {0u, 1u}) {
        EXPECT_EQ(b.flash.wait_states(bank), 2u);
        EXPECT_EQ(b.flash.read_control(bank) & 0x30u, 0x30u);
    }
    EXPECT_TRUE(b.watchdog.held());
    EXPECT_EQ(b.dio.reg(sim::DigitalIo::kPortJ, sim::DigitalIo::SEL0) & 0x0Cu, 0x0Cu);
}

// Each delay waits the time asked (a few microseconds of call overhead aside).
TEST(BringUp, DelaysWaitTheTimeAsked)
{
    sim::power_on(&firmware_main);
    sim::run_for_ms(200);
    ASSERT_TRUE(done);
    struct Case {
        int index;
        uint64_t expected_ns;
    };
    // delay counts microseconds here (10 expects 10 000 ns, 1000 expects 1 ms), while DelayMs
    // counts milliseconds.
    const Case cases[] = {{0, 1000000}, {1, 2000000}, {2, 3000000}, {3, 30000000}, {4, 10000}, {5, 1000000}};
    for (const Case& c : cases) {
        EXPECT_GE(delay_ns[c.index], c.expected_ns) << "case " << c.index;
        // 5000 ns above the asked time allows for call overhead, and a delay shorter than asked
        // fails the lower bound.
        EXPECT_LE(delay_ns[c.index], c.expected_ns + 5000) << "case " << c.index;
    }
    // A zero wait is checked only against the overhead bound.
    EXPECT_LE(delay_ns[6], 5000u);
}
