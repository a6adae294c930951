// LED interface B in each build that carries it: the bytes each call puts on
// the LED bus and the LEDs it leaves lit. One table for every build; a test
// program runs the rows of its own build (bsp_settings::kLedDriver).
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "bsp_settings.h"
#include "bsp_test_board.h"
#include "lp3943_interface_b.h"

namespace {

using sim::io::Colour;

struct Row {
    LedDriver build;
    uint32_t unit;
    uint16_t mask;
    int pwm_ab;
    int mode;
    const char* wire;                // bytes on the LED bus
    std::optional<Colour> lit_chip;  // the chip whose outputs the call rewrites; none: nothing changes
    char lit;                        // how the mask's LEDs show ('o' on, '0' / '1' at a PWM rate)
};

constexpr LedDriver kRallyon = LedDriver::Rallyon, kLumetrail = LedDriver::Lumetrail,
                    kPaddleduo = LedDriver::Paddleduo, kInkrelay = LedDriver::Inkrelay,
                    kHeatqueue = LedDriver::Heatqueue, kHeatlog = LedDriver::Heatlog;

const Row kRows[] = {
    // Rallyon: four register writes joined by repeated starts; dimmed modes.
    {kRallyon, 1, 0x0001, 0, 0, "S61W 06 01 Sr61W 07 00 Sr61W 08 00 Sr61W 09 00 P", Colour::Green, 'o'},
    {kRallyon, 2, 0x00FF, 1, 1, "S62W 06 FF Sr62W 07 FF Sr62W 08 00 Sr62W 09 00 P", Colour::Red, '1'},
    {kRallyon, 0, 0x8005, 0, 1, "S60W 06 22 Sr60W 07 00 Sr60W 08 00 Sr60W 09 80 P", Colour::Blue, '0'},
    {kRallyon, 3, 0xFFFF, 0, 0, "", std::nullopt, 'o'},
    // Lumetrail: four transfers; any unit but 1 and 2 is blue.
    {kLumetrail, 1, 0x8000, 0, 0, "S61W 06 00 P S61W 07 00 P S61W 08 00 P S61W 09 40 P", Colour::Green, 'o'},
    {kLumetrail, 2, 0x0001, 0, 0, "S62W 06 01 P S62W 07 00 P S62W 08 00 P S62W 09 00 P", Colour::Red, 'o'},
    {kLumetrail, 3, 0x0F0F, 0, 0, "S60W 06 55 P S60W 07 00 P S60W 08 55 P S60W 09 00 P", Colour::Blue, 'o'},
    // Paddleduo and Chomper: one auto-increment transfer to 0x60 + unit; dimmed modes are not in this build.
    {kPaddleduo, 0, 0x1234, 0, 0, "S60W 16 10 05 04 01 P", Colour::Blue, 'o'},
    {kPaddleduo, 2, 0xFFFF, 1, 1, "S62W 16 55 55 55 55 P", Colour::Red, 'o'},
    {kPaddleduo, 3, 0x0001, 0, 0, "S63W! P", std::nullopt, 'o'},
    // Inkrelay: as Paddleduo on the bus.
    {kInkrelay, 1, 0x0001, 0, 0, "S61W 16 01 00 00 00 P", Colour::Green, 'o'},
    {kInkrelay, 4, 0xFFFF, 0, 0, "S64W! P", std::nullopt, 'o'},
    // Heatqueue: a unit outside 0..2 re-addresses the chip used last.
    {kHeatqueue, 2, 0x00F0, 0, 0, "S62W 16 00 55 00 00 P", Colour::Red, 'o'},
    {kHeatqueue, 3, 0x0003, 0, 0, "S62W 16 05 00 00 00 P", Colour::Red, 'o'},
    // Heatlog and Tribeat: the same, and the call does not wait for its stop.
    {kHeatlog, 0, 0x0100, 0, 0, "S60W 16 00 00 01 00 P", Colour::Blue, 'o'},
    {kHeatlog, 3, 0xF000, 0, 0, "S60W 16 00 00 00 55 P", Colour::Blue, 'o'},
};

// The set-up's transfers: every chip off, in the build's order.
const char* setup_wire()
{
    switch (bsp_settings::kLedDriver) {
    case kRallyon:
        return "S62W 06 00 Sr62W 07 00 Sr62W 08 00 Sr62W 09 00 P S61W 06 00 Sr61W 07 00 Sr61W 08 00 Sr61W 09 00 P "
               "S60W 06 00 Sr60W 07 00 Sr60W 08 00 Sr60W 09 00 P";
    case kLumetrail:
        return "S62W 06 00 P S62W 07 00 P S62W 08 00 P S62W 09 00 P S61W 06 00 P S61W 07 00 P S61W 08 00 P "
               "S61W 09 00 P S60W 06 00 P S60W 07 00 P S60W 08 00 P S60W 09 00 P";
    case kHeatlog: return "S62W 16 00 00 00 00 P S60W 16 00 00 00 00 P S61W 16 00 00 00 00 P";
    default: return "S62W 16 00 00 00 00 P S61W 16 00 00 00 00 P S60W 16 00 00 00 00 P";
    }
}

std::vector<const Row*> rows_of_this_build()
{
    std::vector<const Row*> rows;
    for (const Row& r : kRows) {
        if (r.build == bsp_settings::kLedDriver) rows.push_back(&r);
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

TEST(LedInterfaceB, SetUpSwitchesTheChipsOffInTheBuildsOrder)
{
    bsp_test::boot([] { run_rows(); });
    sim::run_for_ms(1000);
    ASSERT_TRUE(bsp_test::finished);
    EXPECT_EQ(setup_seen, setup_wire());
}

TEST(LedInterfaceB, EachCallPutsTheBuildsBytesOnTheBusAndLightsTheMask)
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

// Heatlog's and Tribeat's calls set the stop and return, so their set-up's
// next call starts over a pending stop, which the bus reports; the other builds
// wait long enough.
TEST(LedInterfaceB, OnlyTheBuildThatDoesNotWaitForItsStopStartsOverAPendingOne)
{
    testing::internal::CaptureStderr();
    bsp_test::boot();
    sim::run_for_ms(1000);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(bsp_test::finished);
    size_t reports = 0;
    for (size_t at = log.find("while a stop is still pending"); at != std::string::npos;
         at = log.find("while a stop is still pending", at + 1)) {
        ++reports;
    }
    // Two overlaps (red -> blue, blue -> green), each an address write and a start.
    EXPECT_EQ(reports, bsp_settings::kLedDriver == kHeatlog ? 4u : 0u);
    EXPECT_EQ(bsp_test::all_leds(), (std::array<std::string, 3>{bsp_test::pattern(0, 'o'), bsp_test::pattern(0, 'o'),
                                                                bsp_test::pattern(0, 'o')}));
}
