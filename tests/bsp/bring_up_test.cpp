// Bring-up per deliverable, read off the trace of register writes: which
// device each write sets up, in order. Built once per bring-up sequence
// (each test program has its deliverable's bsp_settings.h).
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "bsp_build.h"
#include "bsp_test_board.h"

namespace {

bool within(uint32_t address, uint32_t base, uint32_t size) { return address >= base && address < base + size; }

// The device whose start-up made a write; pins count for the device they
// serve. Port 6 carries the joystick (P6.0, P6.1) and the sensor bus (P6.4,
// P6.5): the bits a write changes tell which; a write that changes nothing is
// no step.
std::string device_of(uint32_t address, uint32_t changed)
{
    if (within(address, 0x40004C00u, 0x140)) {
        const uint32_t offset = address - 0x40004C00u;
        if (offset >= 0x120) return "clocks";   // PJ: the crystal pins
        const uint32_t port = (offset / 0x20) * 2 + 1 + (offset & 1u);
        switch (port) {
        case 1: return "back channel";   // P1.2, P1.3
        case 3: return "leds";           // P3.6, P3.7
        case 6:
            if (changed & 0x30u) return "sensor bus";
            if (changed & 0x03u) return "joystick";
            return "";
        default: return "port " + std::to_string(port);
        }
    }
    if (within(address, 0x40004800u, 0x10)) return "watchdog";
    if (within(address, 0x40010000u, 0x20) || within(address, 0x40010400u, 0x60) ||
        within(address, 0x40011000u, 0x20))
        return "clocks";   // PCM, CS, flash wait states
    if (within(address, 0x40002400u, 0x30)) return "sensor bus";
    if (within(address, 0x40012000u, 0x158)) return "joystick";
    if (within(address, 0x40001000u, 0x20)) return "back channel";
    if (within(address, 0x40002800u, 0x30)) return "leds";
    if (within(address, 0x4000C000u, 0x40)) return "delay timer";
    return "other";
}

std::vector<std::string> collapse(const std::vector<std::string>& items)
{
    std::vector<std::string> out;
    for (const std::string& s : items) {
        if (out.empty() || out.back() != s) out.push_back(s);
    }
    return out;
}

// The bring-up table, as devices. These test programs are built without the
// display driver, so the display steps write nothing.
std::vector<std::string> expected_devices()
{
    using bsp::BringUp;
    const std::string sensors = "sensor bus";
    std::vector<std::string> steps;
    switch (bsp::kBuild.bring_up) {
    case BringUp::EveryStep:
        steps = {"watchdog", "clocks", sensors, sensors, sensors, "joystick", sensors, "back channel", "leds",
                 "delay timer"};
        break;
    case BringUp::WithoutLeds:
        steps = {"watchdog", "clocks", sensors, sensors, sensors, "joystick", sensors, "back channel", "delay timer"};
        break;
    case BringUp::LedsThenDisplay:
        steps = {"watchdog", "clocks", sensors, sensors, sensors, "joystick", sensors, "back channel", "leds"};
        break;
    case BringUp::LedsFirstDisplayWithPen:
    case BringUp::LedsFirstDisplayWithoutPen:
        steps = {"watchdog", "clocks", sensors, "leds", sensors, sensors, "joystick", sensors, "back channel"};
        break;
    case BringUp::LedsLast:
        steps = {"watchdog", "clocks", sensors, sensors, sensors, "joystick", sensors, "back channel", "leds"};
        break;
    case BringUp::NoSensors:
        steps = {"watchdog", "clocks", sensors, "joystick", "back channel", "leds"};
        break;
    }
    return collapse(steps);
}

// Lights every output of a chip, as a board that was running before a reset would have.
void light_all(sim::Lp3943& chip)
{
    chip.start(false);
    for (uint8_t byte : {0x16, 0x55, 0x55, 0x55, 0x55}) chip.write(byte);
    chip.stop();
}

} // namespace

TEST(BringUp, StartsTheDevicesOfThisImageInItsOrder)
{
    bsp_test::power_on();
    sim::bus_trace(true);
    sim::run_for_ms(1000);
    ASSERT_TRUE(bsp_test::finished);
    std::vector<std::string> devices;
    std::map<uint32_t, uint32_t> written;   // last value written to each register (0 at reset)
    for (const sim::BusAccess& a : sim::bus_trace_log()) {
        // What each step sets up; reads (polls, clock queries) and the core
        // registers of the start-up code are not steps.
        if (!a.write || a.address >= 0xE0000000u) continue;
        const uint32_t changed = a.value ^ written[a.address];
        written[a.address] = a.value;
        const std::string device = device_of(a.address, changed);
        if (!device.empty()) devices.push_back(device);
    }
    EXPECT_EQ(collapse(devices), expected_devices());
}

TEST(BringUp, LeavesEveryLedOffOrUntouchedWithoutAnLedDriver)
{
    bsp_test::power_on();
    sim::BoardModels& b = sim::board();
    for (sim::Lp3943* chip : {&b.red_leds, &b.green_leds, &b.blue_leds}) light_all(*chip);
    sim::run_for_ms(1000);
    ASSERT_TRUE(bsp_test::finished);
    const std::string expected = bsp::kBuild.led_driver == bsp::LedDriver::None ? bsp_test::pattern(0xFFFF, 'o')
                                                                             : bsp_test::pattern(0, 'o');
    for (const std::string& colour : bsp_test::all_leds()) EXPECT_EQ(colour, expected);
    if (bsp::kBuild.led_driver != bsp::LedDriver::None) {
        for (sim::Lp3943* chip : {&b.red_leds, &b.green_leds, &b.blue_leds}) {
            for (uint32_t r = 6; r <= 9; ++r) EXPECT_EQ(chip->reg(r), 0x00) << "chip 0x" << std::hex << +chip->address();
        }
    } else {
        EXPECT_TRUE(b.led_bus.wire_text().empty());
    }
}
