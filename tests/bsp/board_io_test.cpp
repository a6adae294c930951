// The board's outputs as histories: each LED change with the board's time.
#include <gtest/gtest.h>

#include "bsp_test_board.h"
#include "driverlib.h"
#include "lp3943_interface_a.h"

namespace {
// The three times bracket the calls, so each recorded LED change can be checked against the moment
// of the call that made it.
uint64_t call_start_ns = 0, call_end_ns = 0, led1_on_ns = 0;
}

TEST(BoardIo, LedChangesAreKeptWithTheirTimes)
{
    using namespace sim::io;
    bsp_test::boot([] {
        call_start_ns = sim::cpu_now_ns();
        // Mask 0x0003 lights green LEDs 0 and 1, so the history gets exactly two entries, LED 0
        // first.
        setLedMode_lp3943(GREEN, 0x0003);
        call_end_ns = sim::cpu_now_ns();
        GPIO_setAsOutputPin(GPIO_PORT_P1, GPIO_PIN0);
        // Taken after P1.0 becomes an output but before it is driven high, so LED1's change must
        // be stamped no earlier than this.
        led1_on_ns = sim::cpu_now_ns();
        GPIO_setOutputHighOnPin(GPIO_PORT_P1, GPIO_PIN0);
    });
    sim::run_for_ms(50);
    ASSERT_TRUE(bsp_test::finished);

    const auto& rgb = rgb_led_history();
    ASSERT_EQ(rgb.size(), 2u);   // bring-up switched off what was already off: no change
    for (uint8_t i = 0; i < 2; ++i) {
        EXPECT_EQ(rgb[i].led, i);
        EXPECT_EQ(rgb[i].colour, Colour::Green);
        EXPECT_EQ(rgb[i].mode, sim::LedMode::On);
        EXPECT_GT(rgb[i].ns, call_start_ns);
        EXPECT_LE(rgb[i].ns, call_end_ns);
    }
    EXPECT_EQ(rgb_led(1, Colour::Green), sim::LedMode::On);
    EXPECT_EQ(rgb_led(2, Colour::Green), sim::LedMode::Off);

    // A single entry shows that making P1.0 an output records no change; only driving it high
    // does.
    const auto onboard = onboard_led_history();
    ASSERT_EQ(onboard.size(), 1u);
    EXPECT_EQ(onboard[0].led, OnboardLed::Led1Red);
    EXPECT_TRUE(onboard[0].on);
    EXPECT_GE(onboard[0].ns, led1_on_ns);
    EXPECT_TRUE(onboard_led(OnboardLed::Led1Red));
}
