// LED interface A (Paddlelink, chess, golf): bytes on the LED bus and the
// LEDs each call leaves lit, and a chip that does not answer.
#include <gtest/gtest.h>

#include <vector>

#include "bsp_test_board.h"
#include "lp3943_interface_a.h"

namespace {

using sim::io::Colour;

// Mode rows pass value as the LED mask to setLedMode_lp3943; Pwm rows pass its low byte as the
// duty to setLedPwm_lp3943.
enum class Call { Mode, Pwm };
struct Row {
    Call call;
    rgb_t unit;
    uint16_t value;   // LED mask, or PWM0 duty
    const char* wire;
    Colour chip;      // the chip addressed
    const char* lit;  // its outputs afterwards, LED 0 first ('.' off, 'o' on)
};

// Rows run in order on the same chips, so a row's lit state builds on earlier rows. Each LED takes
// two selector bits, 01 for on, LED 0 lowest in the first byte: 0xA5A5 lights LEDs 0, 2, 5 and 7
// of the first eight, giving 0x11 and 0x44. A unit of 3 is sent to the red chip, 0x62.
const Row kRows[] = {
    {Call::Mode, GREEN, 0x0001, "S61W 16 01 00 00 00 P", Colour::Green, "o..............."},
    {Call::Mode, GREEN, 0x8000, "S61W 16 00 00 00 40 P", Colour::Green, "...............o"},
    {Call::Mode, BLUE, 0xA5A5, "S60W 16 11 44 11 44 P", Colour::Blue, "o.o..o.oo.o..o.o"},
    {Call::Mode, RED, 0xFFFF, "S62W 16 55 55 55 55 P", Colour::Red, "oooooooooooooooo"},
    {Call::Mode, static_cast<rgb_t>(3), 0x00FF, "S62W 16 55 55 00 00 P", Colour::Red, "oooooooo........"},
    // Prescaler 0 and PWM0 duty only: no LED is on a PWM rate, nothing changes.
    {Call::Pwm, RED, 0x80, "S62W 12 00 80 P", Colour::Red, "oooooooo........"},
};

std::string setup_seen;
std::vector<std::string> wires;
std::vector<std::string> lit;

// Records the bring-up's transfers first, then clears the wire text before each row so each entry
// holds only that call's bytes.
void run_rows()
{
    sim::EusciBI2c& bus = sim::board().led_bus;
    setup_seen = bus.wire_text();
    for (const Row& r : kRows) {
        bus.clear_wire_text();
        if (r.call == Call::Mode) setLedMode_lp3943(r.unit, r.value);
        else setLedPwm_lp3943(r.unit, static_cast<uint8_t>(r.value));
        wires.push_back(bus.wire_text());
        lit.push_back(bsp_test::leds(r.chip));
    }
}

uint64_t absent_call_ns = 0;
std::string absent_wire, after_absent_wire;

} // namespace

TEST(LedInterfaceA, SetUpSwitchesRedGreenAndBlueOff)
{
    bsp_test::boot([] { run_rows(); });
    sim::run_for_ms(100);
    ASSERT_TRUE(bsp_test::finished);
    // Bring-up writes all four selector registers of red, green and blue to zero, in that order.
    EXPECT_EQ(setup_seen, "S62W 16 00 00 00 00 P S61W 16 00 00 00 00 P S60W 16 00 00 00 00 P");
}

TEST(LedInterfaceA, EachCallPutsItsBytesOnTheBusAndLightsTheMask)
{
    bsp_test::boot([] { run_rows(); });
    sim::run_for_ms(100);
    ASSERT_TRUE(bsp_test::finished);
    ASSERT_EQ(wires.size(), std::size(kRows));
    for (size_t i = 0; i < std::size(kRows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(wires[i], kRows[i].wire);
        EXPECT_EQ(lit[i], kRows[i].lit);
    }
}

// The green chip is made absent, then a red call follows to show the bus still works after the
// unanswered address.
TEST(LedInterfaceA, AChipThatDoesNotAnswerEndsTheCallAndTheNextCallWorks)
{
    bsp_test::boot([] {
        sim::EusciBI2c& bus = sim::board().led_bus;
        sim::board().green_leds.set_present(false);
        bus.clear_wire_text();
        const uint64_t start = sim::cpu_now_ns();
        setLedMode_lp3943(GREEN, 0xFFFF);
        absent_call_ns = sim::cpu_now_ns() - start;
        absent_wire = bus.wire_text();
        bus.clear_wire_text();
        setLedMode_lp3943(RED, 0x0003);
        after_absent_wire = bus.wire_text();
    });
    sim::run_for_ms(100);
    ASSERT_TRUE(bsp_test::finished);
    // The '!' marks the unacknowledged address; the call still ends with a stop and within 2 ms.
    EXPECT_EQ(absent_wire, "S61W! P");
    EXPECT_LT(absent_call_ns, 2000000u);
    EXPECT_EQ(after_absent_wire, "S62W 16 05 00 00 00 P");
    // Green stays dark because its write never landed, and red's mask 0x0003 gives selector byte
    // 0x05.
    EXPECT_EQ(bsp_test::leds(Colour::Green), "................");
    EXPECT_EQ(bsp_test::leds(Colour::Red), "oo..............");
}

TEST(LedInterfaceA, RevBit16MirrorsTheMask)
{
    // rev_bit_16 reverses bit order, bit 0 going to bit 15: 0x00F1 has bits 0 and 4..7 set, which
    // land on 15 and 11..8, giving 0x8F00.
    EXPECT_EQ(rev_bit_16(0x0001), 0x8000);
    EXPECT_EQ(rev_bit_16(0x00F1), 0x8F00);
    EXPECT_EQ(rev_bit_16(0xFFFF), 0xFFFF);
}
