/*
 * Tracks whether each on-board LED is lit from its pin's drive, keeps a timestamped record of
 * every change, and logs each change only when printing has been switched on.
 */
#include "onboard_leds.h"

#include "sim_log.h"
#include "virtual_cpu.h"

namespace sim {

namespace {
bool printing = false;
} // namespace

void print_onboard_leds(bool on) { printing = on; }

void OnboardLeds::drive(uint32_t led, PinDrive drive)
{
    static const char* const kNames[kCount] = {"LED1 red (P1.0)", "LED2 red (P2.0)", "LED2 green (P2.1)",
                                               "LED2 blue (P2.2)"};
    const bool now = drive == PinDrive::High;
    // Any drive other than High counts as off, and repeats of the current state are dropped so
    // history holds only changes.
    if (now == on_.at(led)) return;
    on_[led] = now;
    history_.push_back({cpu_now_ns(), static_cast<uint8_t>(led), now});
    if (printing) log("%s %s", kNames[led], now ? "on" : "off");
}

void OnboardLeds::reset()
{
    on_.fill(false);
    history_.clear();
}

} // namespace sim
