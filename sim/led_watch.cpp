/*
 * Every board millisecond, a self-rearming Timer reads the red, green and blue LED masks from
 * board_io. It logs them only when they differ from the last masks it logged.
 */
#include "led_watch.h"

#include <array>
#include <memory>

#include "board_io.h"
#include "sim_log.h"
#include "virtual_cpu.h"

namespace sim {
namespace {

constexpr uint64_t kLookEveryNs = 1'000'000;

std::unique_ptr<Timer> watch;
// Starts at zero, so a board whose LEDs are all dark at the first look logs nothing.
std::array<uint16_t, 3> shown{};

void look()
{
    const std::array<uint16_t, 3> now{io::rgb_led_mask(io::Colour::Red), io::rgb_led_mask(io::Colour::Green),
                                      io::rgb_led_mask(io::Colour::Blue)};
    if (now != shown) {
        shown = now;
        log("RGB LEDs: red 0x%04X green 0x%04X blue 0x%04X", now[0], now[1], now[2]);
    }
    // Rearmed from inside its own callback, so one arm in watch_rgb_leds keeps the watch going.
    watch->arm_in(cpu_cycles_for_ns(kLookEveryNs));
}

} // namespace

void watch_rgb_leds()
{
    watch = std::make_unique<Timer>(&look);
    watch->arm_in(cpu_cycles_for_ns(kLookEveryNs));
}

} // namespace sim
