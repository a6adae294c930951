/*
 * Models the TMP007's register file on top of WordRegisterTarget, which hands whole 16-bit reads
 * and writes to read_word and write_word, and those map register numbers onto the fields. A Timer
 * drives the conversions. Reset and configuration writes arm it for the period that the rate field
 * selects. Each expiry latches the temperatures last given to set_temperatures into the die and
 * object registers, sets the ready flag, and re-arms while conversions stay on. Temperatures set
 * between conversions therefore show only after the next expiry.
 */
#include "tmp007.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {
constexpr uint16_t kResetConfiguration = 0x1440;   // conversions on, four averaged, transient correction on
constexpr uint16_t kReset = 0x8000, kConversionsOn = 0x1000, kRateMask = 0x0E00, kAlertFlag = 0x0080;
constexpr uint16_t kConversionReady = 0x4000;
// Reset values of the calibration coefficients 0x0A..0x12.
constexpr std::array<uint16_t, 9> kCoefficients = {0x260E, 0x0053, 0xFF76, 0xFD20, 0xFF63, 0x0000, 0x0000, 0x0034, 0x0000};
// Conversion periods by rate code: one conversion, then 2, 4, 8 and 16 averaged.
constexpr uint64_t kPeriodMs[8] = {260, 510, 1010, 2010, 4010, 4010, 4010, 4010};
} // namespace

// Each expiry of the conversion timer runs conversion_done on this object.
Tmp007::Tmp007() : WordRegisterTarget(kAddress), conversion_([this] { conversion_done(); }) {}

uint16_t Tmp007::encode(double celsius)
{
    // Clamped to the 14-bit range before rounding, which is undefined past a long's range.
    const long code = std::lround(std::clamp(celsius * 32.0, -8192.0, 8191.0));
    // Two's complement masked to 14 bits, then moved into bits 15-2: 25.5 degC is 816 counts,
    // 0x0330, giving 0x0CC0; -1 degC is -32, 0x3FE0 after the mask, giving 0xFF80.
    return static_cast<uint16_t>((static_cast<uint32_t>(code) & 0x3FFFu) << 2);
}

void Tmp007::reset()
{
    // Cancelled first, so a conversion pending from before the reset cannot fire.
    conversion_.cancel();
    reset_pointer();
    config_ = kResetConfiguration;
    status_ = mask_ = die_ = object_ = 0;
    limits_ = {0x7FC0, 0x8000, 0x7FC0, 0x8000};
    coefficients_ = kCoefficients;
    // The reset configuration has conversions on, so the first conversion is armed at the reset
    // rate.
    conversion_.arm_in(cpu_cycles_for_ns(conversion_ns()));
}

// The rate field, bits 11-9, shifted down to an index 0..7: 0x1440 & 0x0E00 is 0x0400, and shifted
// down that is 2, so 1010 ms, or 1,010,000,000 ns.
uint64_t Tmp007::conversion_ns() const { return kPeriodMs[(config_ & kRateMask) >> 9] * 1000000u; }

void Tmp007::conversion_done()
{
    die_ = encode(die_c_);
    object_ = encode(object_c_);
    // The ready flag is ORed in and stays set until a status read clears it.
    status_ |= kConversionReady;
    // Re-arms only while conversions remain on, because a write that turns them off has already
    // cancelled the timer.
    if (config_ & kConversionsOn) conversion_.arm_in(cpu_cycles_for_ns(conversion_ns()));
}

bool Tmp007::read_word(uint8_t reg, uint16_t& value)
{
    switch (reg) {
    case 0x00: value = 0; return true;   // sensor voltage: not modelled
    case 0x01: value = die_; return true;
    case 0x02: value = config_; return true;
    case 0x03: value = object_; return true;
    case 0x04:
        value = status_;
        // The whole status word is cleared on the read, so only one read sees the ready flag.
        status_ = 0;
        return true;
    case 0x05: value = mask_; return true;
    // The four limit registers map in order onto limits_[0..3].
    case 0x06: case 0x07: case 0x08: case 0x09: value = limits_[reg - 0x06]; return true;
    case 0x1F: value = 0x0078; return true;
    default:
        // Registers from kFirstCoefficient on, as many as coefficients_ holds, map onto the
        // coefficient array; any other number is reported as absent.
        if (reg >= kFirstCoefficient && reg < kFirstCoefficient + coefficients_.size()) {
            value = coefficients_[reg - kFirstCoefficient];
            return true;
        }
        return false;
    }
}

bool Tmp007::write_word(uint8_t reg, uint16_t value)
{
    switch (reg) {
    case 0x02: {
        // A write with the reset bit restores every register and ignores the rest of the value.
        if (value & kReset) {
            reset();
            return true;
        }
        const uint16_t before = config_;
        // The alert flag (bit 7) keeps its old state, so a write can neither set nor clear it: an
        // old 0x1440 with 0x10C0 written gives 0x1040.
        config_ = static_cast<uint16_t>((value & ~kAlertFlag) | (before & kAlertFlag));
        if (!(config_ & kConversionsOn)) {
            conversion_.cancel();
        } else if (!(before & kConversionsOn) || ((before ^ config_) & kRateMask)) {
            conversion_.arm_in(cpu_cycles_for_ns(conversion_ns()));
        }
        return true;
    }
    case 0x05: mask_ = value; return true;
    case 0x06: case 0x07: case 0x08: case 0x09: limits_[reg - 0x06] = value; return true;
    default:
        // The same coefficient range as read_word.
        if (reg >= kFirstCoefficient && reg < kFirstCoefficient + coefficients_.size()) {
            coefficients_[reg - kFirstCoefficient] = value;
            return true;
        }
        return false;
    }
}

} // namespace sim
