// LED interface B in each build that carries it: the bytes each call puts on
// the LED bus and the LEDs it leaves lit. One table keyed by the LED writes'
// rules; a test program runs the rows its build's rules select. The tests
// exist only in builds with interface B.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "../build_test.h"
#include "bsp_build.h"
#include "bsp_test_board.h"
#include "lp3943_interface_b.h"
#include "sim_log.h"

namespace {

using sim::io::Colour;

// Rows apply to the builds whose LED writes address and transfer as the row
// says (and, for a row with a non-zero Mode, whose dimming is as it says).
struct Row {
    bsp::LedAddress address;
    bsp::LedTransfer transfer;
    bool dimmable;
    uint32_t unit;
    uint16_t mask;
    int pwm_ab;
    int mode;
    const char* wire;                // bytes on the LED bus
    std::optional<Colour> lit_chip;  // the chip whose outputs the call rewrites; none: nothing changes
    char lit;                        // how the mask's LEDs show ('o' on, '0' / '1' at a PWM rate)
};

using enum bsp::LedAddress;
using enum bsp::LedTransfer;
constexpr bsp::LedWrites kWrites = bsp::kBuild.led_writes;
constexpr bool kInterfaceB = bsp::kBuild.led_driver == bsp::LedDriver::InterfaceB;

const Row kRows[] = {
    // Four register writes joined by repeated starts; dimmed modes.
    {Listed, FourRepeatedStarts, true, 1, 0x0001, 0, 0, "S61W 06 01 Sr61W 07 00 Sr61W 08 00 Sr61W 09 00 P", Colour::Green, 'o'},
    {Listed, FourRepeatedStarts, true, 2, 0x00FF, 1, 1, "S62W 06 FF Sr62W 07 FF Sr62W 08 00 Sr62W 09 00 P", Colour::Red, '1'},
    {Listed, FourRepeatedStarts, true, 0, 0x8005, 0, 1, "S60W 06 22 Sr60W 07 00 Sr60W 08 00 Sr60W 09 80 P", Colour::Blue, '0'},
    {Listed, FourRepeatedStarts, true, 3, 0xFFFF, 0, 0, "", std::nullopt, 'o'},
    // Four transfers; any unit but 1 and 2 is blue.
    {RedGreenElseBlue, FourSeparate, false, 1, 0x8000, 0, 0, "S61W 06 00 P S61W 07 00 P S61W 08 00 P S61W 09 40 P", Colour::Green, 'o'},
    {RedGreenElseBlue, FourSeparate, false, 2, 0x0001, 0, 0, "S62W 06 01 P S62W 07 00 P S62W 08 00 P S62W 09 00 P", Colour::Red, 'o'},
    {RedGreenElseBlue, FourSeparate, false, 3, 0x0F0F, 0, 0, "S60W 06 55 P S60W 07 00 P S60W 08 55 P S60W 09 00 P", Colour::Blue, 'o'},
    // One auto-increment transfer to 0x60 + unit; no dimmed modes.
    {Offset, OneAutoIncrement, false, 0, 0x1234, 0, 0, "S60W 16 10 05 04 01 P", Colour::Blue, 'o'},
    {Offset, OneAutoIncrement, false, 2, 0xFFFF, 1, 1, "S62W 16 55 55 55 55 P", Colour::Red, 'o'},
    {Offset, OneAutoIncrement, false, 3, 0x0001, 0, 0, "S63W! P", std::nullopt, 'o'},
    {Offset, OneAutoIncrement, false, 1, 0x0001, 0, 0, "S61W 16 01 00 00 00 P", Colour::Green, 'o'},
    {Offset, OneAutoIncrement, false, 4, 0xFFFF, 0, 0, "S64W! P", std::nullopt, 'o'},
    // A unit outside 0..2 re-addresses the chip used last.
    {KeepPrevious, OneAutoIncrement, false, 2, 0x00F0, 0, 0, "S62W 16 00 55 00 00 P", Colour::Red, 'o'},
    {KeepPrevious, OneAutoIncrement, false, 3, 0x0003, 0, 0, "S62W 16 05 00 00 00 P", Colour::Red, 'o'},
    {KeepPrevious, OneAutoIncrement, false, 0, 0x0100, 0, 0, "S60W 16 00 00 01 00 P", Colour::Blue, 'o'},
    {KeepPrevious, OneAutoIncrement, false, 3, 0xF000, 0, 0, "S60W 16 00 00 00 55 P", Colour::Blue, 'o'},
};

// The set-up's transfers: every chip off, in the build's order.
struct SetUpRow {
    bsp::LedTransfer transfer;
    std::array<uint8_t, 3> off_order;
    const char* wire;
};
const SetUpRow kSetUpRows[] = {
    {FourRepeatedStarts, {2, 1, 0},
     "S62W 06 00 Sr62W 07 00 Sr62W 08 00 Sr62W 09 00 P S61W 06 00 Sr61W 07 00 Sr61W 08 00 Sr61W 09 00 P "
     "S60W 06 00 Sr60W 07 00 Sr60W 08 00 Sr60W 09 00 P"},
    {FourSeparate, {2, 1, 0},
     "S62W 06 00 P S62W 07 00 P S62W 08 00 P S62W 09 00 P S61W 06 00 P S61W 07 00 P S61W 08 00 P "
     "S61W 09 00 P S60W 06 00 P S60W 07 00 P S60W 08 00 P S60W 09 00 P"},
    {OneAutoIncrement, {2, 0, 1}, "S62W 16 00 00 00 00 P S60W 16 00 00 00 00 P S61W 16 00 00 00 00 P"},
    {OneAutoIncrement, {2, 1, 0}, "S62W 16 00 00 00 00 P S61W 16 00 00 00 00 P S60W 16 00 00 00 00 P"},
};

std::string setup_wire()
{
    for (const SetUpRow& r : kSetUpRows) {
        if (r.transfer == kWrites.transfer && r.off_order == kWrites.off_order) return r.wire;
    }
    return "(no row for this build's set-up)";
}

std::vector<const Row*> rows_of_this_build()
{
    std::vector<const Row*> rows;
    for (const Row& r : kRows) {
        if (r.address == kWrites.address && r.transfer == kWrites.transfer && r.dimmable == kWrites.dimmable) {
            rows.push_back(&r);
        }
    }
    return rows;
}

struct Seen {
    std::string wire;
    std::array<std::string, 3> before, after;
    uint64_t call_ns;
};
std::string setup_seen;
std::vector<Seen> seen;

void run_rows()
{
    sim::EusciBI2c& bus = sim::board().led_bus;
    DelayMs(1);   // the set-up's last stop
    setup_seen = bus.wire_text();
    for (const Row* r : rows_of_this_build()) {
        bus.clear_wire_text();
        Seen s;
        s.before = bsp_test::all_leds();
        const uint64_t start = sim::cpu_now_ns();
        LP3943_LedModeSet(r->unit, r->mask, r->pwm_ab, r->mode);
        s.call_ns = sim::cpu_now_ns() - start;
        DelayMs(1);   // builds that do not wait for their stop
        s.wire = bus.wire_text();
        s.after = bsp_test::all_leds();
        seen.push_back(s);
    }
}

} // namespace

BUILD_TEST(kInterfaceB, LedInterfaceB, SetUpSwitchesTheChipsOffInTheBuildsOrder)
{
    bsp_test::boot([] { run_rows(); });
    sim::run_for_ms(1000);
    ASSERT_TRUE(bsp_test::finished);
    EXPECT_EQ(setup_seen, setup_wire());
}

BUILD_TEST(kInterfaceB, LedInterfaceB, EachCallPutsTheBuildsBytesOnTheBusAndLightsTheMask)
{
    bsp_test::boot([] { run_rows(); });
    sim::run_for_ms(1000);
    ASSERT_TRUE(bsp_test::finished);
    const auto rows = rows_of_this_build();
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(seen.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = *rows[i];
        SCOPED_TRACE("unit " + std::to_string(r.unit) + " mask " + std::to_string(r.mask));
        EXPECT_EQ(seen[i].wire, r.wire);
        std::array<std::string, 3> expected = seen[i].before;
        if (r.lit_chip) expected[static_cast<size_t>(*r.lit_chip)] = bsp_test::pattern(r.mask, r.lit);
        EXPECT_EQ(seen[i].after, expected);
        // A chip that does not answer costs the caller (holding its LED lock) a bounded wait.
        EXPECT_LT(seen[i].call_ns, 2000000u);
    }
}

// A call may set its stop and return without waiting for it (the builds that
// do so leave the bus busy behind them); the next call's address and start
// then wait for that stop. No build re-addresses or starts over a pending one,
// the set-up's back-to-back calls included.
bool busy_after_call = false;

BUILD_TEST(kInterfaceB, LedInterfaceB, NoCallAddressesOrStartsOverAPendingStop)
{
    testing::internal::CaptureStderr();
    bsp_test::boot([] {
        LP3943_LedModeSet(2, 0x0001, 0, 0);
        busy_after_call = sim::board().led_bus.bus_busy();
        LP3943_LedModeSet(0, 0x0001, 0, 0);
        LP3943_LedModeSet(2, 0x0000, 0, 0);
        LP3943_LedModeSet(0, 0x0000, 0, 0);
    });
    sim::run_for_ms(1000);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(bsp_test::finished);
    EXPECT_EQ(sim::times_warned("while a stop is still pending"), 0u) << log;
    EXPECT_EQ(log.find("still pending"), std::string::npos) << log;
    if (kWrites.end == bsp::LedCallEnd::StopNoWait) {
        EXPECT_TRUE(busy_after_call);
    }
    EXPECT_EQ(bsp_test::all_leds(), (std::array<std::string, 3>{bsp_test::pattern(0, 'o'), bsp_test::pattern(0, 'o'),
                                                                bsp_test::pattern(0, 'o')}));
}
