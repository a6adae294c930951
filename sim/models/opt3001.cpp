/*
 * Models the light sensor's I2C word registers. A configuration write in single-shot or continuous
 * mode arms a timer; on expiry the current lux_ is encoded into the result register and the ready
 * flag set. Continuous mode re-arms the timer, single-shot drops back to shutdown, and reading the
 * configuration clears the ready flag.
 */
#include "opt3001.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {
constexpr uint16_t kResetConfiguration = 0xC810;   // automatic range, 800 ms, shutdown
constexpr uint16_t kRangeMask = 0xF000, kConversionTime = 0x0800, kModeMask = 0x0600, kOverflow = 0x0100,
                   kReady = 0x0080, kFlagHigh = 0x0040, kFlagLow = 0x0020;
constexpr uint16_t kReadOnly = kOverflow | kReady | kFlagHigh | kFlagLow;
constexpr uint16_t kShutdown = 0x0000, kSingleShot = 0x0200;
constexpr uint16_t kAutomaticRange = 0xC000;
} // namespace

Opt3001::Opt3001() : WordRegisterTarget(kAddress), conversion_([this] { conversion_done(); }) {}

void Opt3001::reset()
{
    // Cancelling first keeps a conversion armed before reset from finishing into the reset
    // registers.
    conversion_.cancel();
    reset_pointer();
    config_ = kResetConfiguration;
    result_ = 0;
    low_limit_ = 0xC000;
    high_limit_ = 0xBFFF;
}

// The conversion-time bit picks 800 ms when set and 100 ms when clear.
uint64_t Opt3001::conversion_ns() const { return (config_ & kConversionTime) ? 800000000u : 100000000u; }

// The timer counts processor cycles, so the time is converted first.
void Opt3001::start_conversion() { conversion_.arm_in(cpu_cycles_for_ns(conversion_ns())); }

// Automatic range picks the smallest exponent whose fraction still fits 12
// bits; a fixed range clips at its top and reports the overflow.
uint16_t Opt3001::result_for(double lux) const
{
    // No more than the highest range reads (its fraction full at exponent 11):
    // clamped before rounding, which is undefined past a long's range.
    const double counts = std::clamp(lux / 0.01, 0.0, 4095.0 * (1u << 11));
    // A fixed range takes the configuration's top four bits as the exponent. In automatic range,
    // 100 lux is 10,000 counts; 10,000 and 5,000 exceed 4095, 2,500 fits, so the exponent is 2 and
    // the result 0x29C4.
    uint32_t exponent = (config_ & kRangeMask) >> 12;
    if ((config_ & kRangeMask) == kAutomaticRange) {
        exponent = 0;
        while (exponent < 11 && std::lround(counts / double(1u << exponent)) > 4095) ++exponent;
    }
    // In a fixed range too small for the light, the fraction is capped at 4095.
    const long fraction = std::min(std::lround(counts / double(1u << exponent)), 4095L);
    return static_cast<uint16_t>((exponent << 12) | static_cast<uint32_t>(fraction));
}

void Opt3001::conversion_done()
{
    result_ = result_for(lux_);
    config_ |= kReady;
    // Single-shot clears the mode bits to shutdown after one result; any other nonzero mode starts
    // the next conversion at once.
    if ((config_ & kModeMask) == kSingleShot) {
        config_ = static_cast<uint16_t>(config_ & ~kModeMask);
    } else if ((config_ & kModeMask) != kShutdown) {
        start_conversion();
    }
}

bool Opt3001::read_word(uint8_t reg, uint16_t& value)
{
    switch (reg) {
    case 0x00: value = result_; return true;
    case 0x01:
        value = config_;
        // The flag clears after the value is taken, so this read still shows it.
        config_ = static_cast<uint16_t>(config_ & ~kReady);
        return true;
    case 0x02: value = low_limit_; return true;
    case 0x03: value = high_limit_; return true;
    case 0x7E: value = 0x5449; return true;
    case 0x7F: value = 0x3001; return true;
    default: return false;
    }
}

bool Opt3001::write_word(uint8_t reg, uint16_t value)
{
    switch (reg) {
    case 0x01: {
        const uint16_t before = config_;
        // Overflow, ready and the two limit flags keep their current values whatever is written.
        config_ = static_cast<uint16_t>((value & ~kReadOnly) | (before & kReadOnly));
        const uint16_t mode = config_ & kModeMask;
        // Single-shot always starts a fresh conversion; a continuous mode restarts only when
        // leaving shutdown or single-shot or when the conversion time changes, so rewriting the
        // same continuous setting leaves the running conversion alone.
        if (mode == kShutdown) {
            conversion_.cancel();
        } else if (mode == kSingleShot || (before & kModeMask) == kShutdown || (before & kModeMask) == kSingleShot ||
                   ((before ^ config_) & kConversionTime)) {
            start_conversion();
        }
        return true;
    }
    // The limits are only stored; nothing here compares results against them.
    case 0x02: low_limit_ = value; return true;
    case 0x03: high_limit_ = value; return true;
    default: return false;
    }
}

} // namespace sim
