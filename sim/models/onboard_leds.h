// The launchpad's own LEDs: LED1 (red) and LED2 (red, green, blue), each lit
// while the port pin it hangs on drives it high. The board assembly wires
// them to P1.0 and P2.0..P2.2.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "models/digital_io.h"

namespace sim {

// Whether the log shows each change of the on-board LEDs' pins. Off unless a
// run asks (--print-pins): heartbeat pins toggle many times a second and
// would bury the reports and what the person does.
void print_onboard_leds(bool on);

class OnboardLeds {
public:
    static constexpr uint32_t kCount = 4;   // 0: LED1 red; 1..3: LED2 red, green, blue

    // The pin wired to an LED changed how it drives it.
    void drive(uint32_t led, PinDrive drive);
    void reset();

    bool on(uint32_t led) const { return on_.at(led); }
    struct Change {
        uint64_t ns;
        uint8_t led;
        bool on;
    };
    // Every change since power-on.
    const std::vector<Change>& history() const { return history_; }

private:
    std::array<bool, kCount> on_{};
    std::vector<Change> history_;
};

} // namespace sim
