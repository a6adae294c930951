/*
 * Models the touch panel's SPI converter. A test puts the pen down at a screen position or at raw
 * values, and each command byte with bit 7 set starts a conversion whose 12-bit result comes back
 * over the next two exchanged bytes. Screen positions become raw values through a PanelCalibration
 * of one function per axis; panel_inverting picks the functions that undo a build's own touch
 * conversion, so the build reads back the touched pixel. Fixed reply bytes take precedence over
 * per-axis raw sequences, those over fixed raw values, and those over the calibrated position.
 * Each pen-down call clears the overrides it does not set, and lift clears them all.
 */
#include "touch_controller.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "sim_log.h"
#include "touch_bands.h"

namespace sim {

namespace {
constexpr uint8_t kChannelX = 1;
constexpr uint8_t kChannelY = 5;
uint16_t to_raw(const std::function<double(double)>& axis, double position)
{
    // Rounded down, then clamped to 0..4095, so a position off the panel reads as 0 or 4095.
    return static_cast<uint16_t>(std::clamp(std::floor(axis(position)), 0.0, 4095.0));
}

constexpr double kSpanX = 320;
constexpr double kSpanY = 240;

// The inverse of pixel = (raw x span - offset) / divisor, aimed at the middle of the pixel.
std::function<double(double)> linear(double span, lcd::TouchAxis axis)
{
    const double raw_at_zero = axis.offset / span;
    const double raw_per_pixel = axis.divisor / span;
    // With span 320, offset 0 and divisor 4096, pixel 10 gives 10.5 x 12.8 = 134.4, so raw 134;
    // then 134 x 320 / 4096 = 10.47 maps back to pixel 10.
    return [=](double p) { return raw_at_zero + (p + 0.5) * raw_per_pixel; };
}

// The raw value whose scaled and band-corrected pixel is nearest the touched
// one (the first such pixel, when several are as near).
template <std::size_t N>
std::function<double(double)> band_corrected_axis(int32_t span, int32_t divisor, const lcd::TouchBand (&bands)[N])
{
    return [=, &bands](double p) {
        const auto target = static_cast<int32_t>(std::floor(p));
        int32_t best = 0;
        int32_t best_distance = INT32_MAX;
        // Tries every uncorrected pixel 0..span-1 and keeps the first one whose band correction
        // lands nearest the target, because only a strictly smaller distance replaces it.
        for (int32_t v = 0; v < span; ++v) {
            const int32_t d = std::abs(lcd::band_corrected(v, bands) - target);
            if (d < best_distance) {
                best = v;
                best_distance = d;
            }
        }
        // Turns the chosen uncorrected pixel back into a raw value at its middle, through divisor
        // / span.
        return (best + 0.5) * divisor / span;
    };
}
// The raw sample of a conversion that reads the reply's second byte divided
// by 16: the low five bits come back halved, so only values whose low five
// bits are 0..15 can be read. The sample reading as the reachable value
// nearest the one wanted, for a linear mapping that the program applies.
std::function<double(double)> linear_through_fine_reads(double span, lcd::TouchAxis axis)
{
    return [=](double p) {
        const auto pixel = static_cast<int64_t>(std::floor(p));
        const double wanted = (axis.offset + (p + 0.5) * axis.divisor) / span;
        int64_t best = -1;
        for (int64_t read = 0; read < 4096; ++read) {
            // Skips raw values whose low five bits exceed 15, because the halving read cannot
            // produce them.
            if ((read & 0x1F) > 15) continue;
            // Keeps only raw values that the program's integer mapping sends to the touched pixel.
            if ((static_cast<int64_t>(span) * read - axis.offset) / axis.divisor != pixel) continue;
            if (best < 0 || std::abs(read - wanted) < std::abs(best - wanted)) best = read;
        }
        // When no reachable value maps to the pixel, falls back to the plain linear inverse.
        if (best < 0) return linear(span, axis)(p);
        // Doubles the low five bits, so the halving read returns the chosen value: best 0x10A (low
        // bits 10) becomes 0x114, which reads as 0x10A.
        return static_cast<double>((best & ~int64_t{0x1F}) | ((best & 0x1F) << 1));
    };
}
} // namespace

PanelCalibration reference_panel()
{
    // Offset 0 and divisor 4096 give raw = (pixel + 0.5) x 4096 / span.
    return {"reference", linear(kSpanX, {0, 4096}), linear(kSpanY, {0, 4096})};
}

PanelCalibration panel_inverting(const lcd::Build& build)
{
    using lcd::TouchConversion;
    switch (build.touch) {
    case TouchConversion::ScaledInOneSelect:
    case TouchConversion::ScaledAtTouchClock:
        return {"scaled", linear(kSpanX, build.touch_x), linear(kSpanY, build.touch_y)};
    case TouchConversion::LinearSlowedClock:
    case TouchConversion::LinearPenOff:
        return {"linear", linear(kSpanX, build.touch_x), linear(kSpanY, build.touch_y)};
    case TouchConversion::ScaledByFactor: {
        const double factor = build.touch_factor;
        const double shift = build.touch_x_shift;
        // The inverse of the factor conversion, with the x shift removed before dividing; y has no
        // shift.
        return {"scaled by factor", [=](double p) { return (p + 0.5 - shift) / (factor * kSpanX); },
                [=](double p) { return (p + 0.5) / (factor * kSpanY); }};
    }
    case TouchConversion::ScaledBandCorrected:
        return {"band-corrected", band_corrected_axis(320, build.touch_x.divisor, lcd::kTouchXBands),
                band_corrected_axis(240, build.touch_y.divisor, lcd::kTouchYBands)};
    case TouchConversion::RawAverageOf16:
    case TouchConversion::RawSingleFine:
    case TouchConversion::RawSingleQuiet:
        // Only the fine single read gets the reachability search. The other raw conversions mapped
        // by the program get the direct linear inverse, and unmapped ones fall through to the
        // reference panel.
        if (build.touch_mapped_by_program && build.touch == TouchConversion::RawSingleFine) {
            return {"mapped by the program", linear_through_fine_reads(kSpanX, build.touch_x),
                    linear_through_fine_reads(kSpanY, build.touch_y)};
        }
        if (build.touch_mapped_by_program) {
            return {"mapped by the program", linear(kSpanX, build.touch_x), linear(kSpanY, build.touch_y)};
        }
        break;
    }
    return reference_panel();
}

TouchController::TouchController(std::function<void(bool high)> pen_line) : pen_line_(std::move(pen_line)) {}

// Accepts only MSB-first transfers whose capture edge is the rising one: idle low and capture on
// the first edge, or idle high and capture on the second.
bool TouchController::accepts_format(bool idles_high, bool capture_on_first_edge, bool msb_first) const
{
    // Input captured on the rising edge, as the display controller does.
    return msb_first && (idles_high != capture_on_first_edge);
}

void TouchController::reset()
{
    touched_ = false;
    raw_override_ = false;
    sequence_x_.clear();
    sequence_y_.clear();
    fixed_bytes_ = false;
    reply_left_ = 0;
    conversions_ = 0;
    // Reset leaves the pen up, so the pen line is driven high; the calibration is kept.
    drive_pen_line();
}

void TouchController::drive_pen_line() { pen_line_(!touched_); }

void TouchController::touch(double x, double y)
{
    touched_ = true;
    sequence_x_.clear();
    sequence_y_.clear();
    fixed_bytes_ = false;
    raw_override_ = false;
    // A pen far off the panel reads as its edge at any distance: held within
    // a million pixels, so that the conversions' integer steps stay defined.
    constexpr double kFar = 1e6;
    x_ = std::clamp(x, -kFar, kFar);
    y_ = std::clamp(y, -kFar, kFar);
    drive_pen_line();
}

void TouchController::touch_raw(uint16_t raw_x, uint16_t raw_y)
{
    touched_ = true;
    sequence_x_.clear();
    sequence_y_.clear();
    fixed_bytes_ = false;
    raw_override_ = true;
    // Masked to the converter's 12 bits.
    override_x_ = raw_x & 0x0FFF;
    override_y_ = raw_y & 0x0FFF;
    drive_pen_line();
}

void TouchController::touch_raw_sequence(std::vector<uint16_t> xs, std::vector<uint16_t> ys)
{
    // Goes through touch_raw, so each sequence's first value also serves raw_x and raw_y. An empty
    // sequence leaves its axis reading the override 0.
    touch_raw(xs.empty() ? 0 : xs[0], ys.empty() ? 0 : ys[0]);
    sequence_x_ = std::move(xs);
    sequence_y_ = std::move(ys);
    // Each axis keeps its own position and advances only on conversions of its own channel.
    next_x_ = next_y_ = 0;
}

void TouchController::touch_reply_bytes(uint8_t b1, uint8_t b2)
{
    // Puts the pen down through touch_raw, which drives the pen line and clears the sequences,
    // before the fixed bytes take over the replies.
    touch_raw(0, 0);
    fixed_bytes_ = true;
    fixed_b1_ = b1;
    fixed_b2_ = b2;
}

void TouchController::lift()
{
    touched_ = false;
    raw_override_ = false;
    sequence_x_.clear();
    sequence_y_.clear();
    fixed_bytes_ = false;
    drive_pen_line();
}

uint16_t TouchController::raw_x() const
{
    if (!touched_) return 0;
    return raw_override_ ? override_x_ : to_raw(calibration_.x_raw, x_);
}

uint16_t TouchController::raw_y() const
{
    if (!touched_) return 0;
    return raw_override_ ? override_y_ : to_raw(calibration_.y_raw, y_);
}

uint16_t TouchController::convert(uint8_t channel)
{
    ++conversions_;
    if (touched_ && channel == kChannelX && !sequence_x_.empty()) {
        // Cycles with a modulo, so a list a, b reads a, b, a, b, and so on; masked to 12 bits as
        // touch_raw does.
        return sequence_x_[next_x_++ % sequence_x_.size()] & 0x0FFF;
    }
    if (touched_ && channel == kChannelY && !sequence_y_.empty()) {
        return sequence_y_[next_y_++ % sequence_y_.size()] & 0x0FFF;
    }
    if (channel == kChannelX) return raw_x();
    if (channel == kChannelY) return raw_y();
    // An unknown channel is logged once per controller, and reset does not re-arm the report.
    if (!reported_channel_) {
        reported_channel_ = true;
        log("touch controller: channel %u is not a position channel of this panel; it reads 0", channel);
    }
    return 0;
}

void TouchController::select(bool selected)
{
    // Deselecting drops any reply bytes still owed, so the first byte after the next select is
    // read as a command.
    if (!selected) reply_left_ = 0;
}

uint8_t TouchController::exchange(uint8_t mosi)
{
    uint8_t reply = 0x00;
    if (reply_left_ != 0 && fixed_bytes_) {
        // With fixed bytes, the command byte still starts a conversion below and answers 0, then
        // the two reply bytes are b1 and b2 whatever the result.
        return --reply_left_ == 1 ? fixed_b1_ : fixed_b2_;
    }
    // Result 0xABC gives 0xABC >> 5 = 0x55 as the first byte, its top bit being the null bit, and
    // (0xABC << 3) & 0xF8 = 0xE0 as the second.
    if (reply_left_ == 2) {
        reply = static_cast<uint8_t>(result_ >> 5);   // null bit, then bits 11..5
        --reply_left_;
        return reply;
    }
    if (reply_left_ == 1) {
        reply = static_cast<uint8_t>((result_ << 3) & 0xF8);   // bits 4..0, then zeros
        --reply_left_;
        return reply;
    }
    // Outside a reply, a byte without bit 7 is ignored and answers 0; the channel is taken from
    // bits 6-4.
    if (mosi & 0x80) {
        result_ = convert(static_cast<uint8_t>((mosi >> 4) & 0x7));
        reply_left_ = 2;
    }
    return reply;
}

} // namespace sim
