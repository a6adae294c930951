#include "touch_controller.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "sim_log.h"

namespace sim {

namespace {
constexpr uint8_t kChannelX = 1;
constexpr uint8_t kChannelY = 5;
uint16_t to_raw(const std::function<double(double)>& axis, double position)
{
    return static_cast<uint16_t>(std::clamp(std::floor(axis(position)), 0.0, 4095.0));
}

// raw = (pixel + 1/2) x span / pixels + offset: a linear axis.
std::function<double(double)> linear(double raw_per_pixel, double raw_at_zero)
{
    return [=](double p) { return raw_at_zero + (p + 0.5) * raw_per_pixel; };
}

// Chess's band corrections of a truncated pixel (its touch routine).
int32_t chess_corrected_x(int32_t v)
{
    if (v >= 250) return v + 10;
    if (v >= 220) return v + 5;
    if (v >= 130 && v <= 159) return v - 5;
    if (v >= 100 && v <= 129) return v - 10;
    if (v >= 70 && v <= 99) return v - 12;
    if (v >= 40 && v <= 69) return v - 23;
    return v;
}
int32_t chess_corrected_y(int32_t v)
{
    if (v >= 210) return v + 15;
    if (v >= 180) return v + 10;
    if (v >= 60 && v <= 89) return v - 5;
    if (v >= 30 && v <= 59) return v - 12;
    if (v < 30) return v - 15;
    return v;
}

// The raw value whose corrected pixel is nearest the touched one (the first
// such pixel, when several are as near).
std::function<double(double)> chess_axis(int32_t span, int32_t (*corrected)(int32_t))
{
    return [=](double p) {
        const auto target = static_cast<int32_t>(std::floor(p));
        int32_t best = 0;
        int32_t best_distance = INT32_MAX;
        for (int32_t v = 0; v < span; ++v) {
            const int32_t d = std::abs(corrected(v) - target);
            if (d < best_distance) {
                best = v;
                best_distance = d;
            }
        }
        return (best + 0.5) * 4096.0 / span;
    };
}
} // namespace

PanelCalibration reference_panel()
{
    return {"reference", linear(4096.0 / 320, 0), linear(4096.0 / 240, 0)};
}

PanelCalibration panel_named(const std::string& name)
{
    if (name == "reference") return reference_panel();
    if (name == "lumetrail") return {name, linear(4095.0 / 320, 0), linear(4095.0 / 240, 0)};
    if (name == "fusegrid") {
        // x = raw x 0.07808 - 15, y = raw x 0.05856
        return {name, [](double p) { return (p + 15.5) / (0.000244 * 320); },
                [](double p) { return (p + 0.5) / (0.000244 * 240); }};
    }
    if (name == "inkrelay") return {name, linear(3711.0 / 320, 112000.0 / 320), linear(3715.0 / 240, 52800.0 / 240)};
    if (name == "paddleduo") return {name, linear(3437.0 / 320, 143360.0 / 320), linear(3480.0 / 240, 71040.0 / 240)};
    if (name == "chess") return {name, chess_axis(320, &chess_corrected_x), chess_axis(240, &chess_corrected_y)};
    log("touch panel '%s' is not known; the reference panel is used", name.c_str());
    return reference_panel();
}

TouchController::TouchController(DigitalIo& dio, uint32_t pen_port, uint32_t pen_pin)
    : dio_(dio), pen_port_(pen_port), pen_pin_(pen_pin)
{
}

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
    drive_pen_line();
}

void TouchController::drive_pen_line() { dio_.set_input(pen_port_, pen_pin_, !touched_); }

void TouchController::touch(double x, double y)
{
    touched_ = true;
    sequence_x_.clear();
    sequence_y_.clear();
    fixed_bytes_ = false;
    raw_override_ = false;
    x_ = x;
    y_ = y;
    drive_pen_line();
}

void TouchController::touch_raw(uint16_t raw_x, uint16_t raw_y)
{
    touched_ = true;
    sequence_x_.clear();
    sequence_y_.clear();
    fixed_bytes_ = false;
    raw_override_ = true;
    override_x_ = raw_x & 0x0FFF;
    override_y_ = raw_y & 0x0FFF;
    drive_pen_line();
}

void TouchController::touch_raw_sequence(std::vector<uint16_t> xs, std::vector<uint16_t> ys)
{
    touch_raw(xs.empty() ? 0 : xs[0], ys.empty() ? 0 : ys[0]);
    sequence_x_ = std::move(xs);
    sequence_y_ = std::move(ys);
    next_x_ = next_y_ = 0;
}

void TouchController::touch_reply_bytes(uint8_t b1, uint8_t b2)
{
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
        return sequence_x_[next_x_++ % sequence_x_.size()] & 0x0FFF;
    }
    if (touched_ && channel == kChannelY && !sequence_y_.empty()) {
        return sequence_y_[next_y_++ % sequence_y_.size()] & 0x0FFF;
    }
    if (channel == kChannelX) return raw_x();
    if (channel == kChannelY) return raw_y();
    if (!reported_channel_) {
        reported_channel_ = true;
        log("touch controller: channel %u is not a position channel of this panel; it reads 0", channel);
    }
    return 0;
}

void TouchController::select(bool selected)
{
    if (!selected) reply_left_ = 0;
}

uint8_t TouchController::exchange(uint8_t mosi)
{
    uint8_t reply = 0x00;
    if (reply_left_ != 0 && fixed_bytes_) {
        return --reply_left_ == 1 ? fixed_b1_ : fixed_b2_;
    }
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
    if (mosi & 0x80) {
        result_ = convert(static_cast<uint8_t>((mosi >> 4) & 0x7));
        reply_left_ = 2;
    }
    return reply;
}

} // namespace sim
