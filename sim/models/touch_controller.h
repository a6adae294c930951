// The resistive touch panel's 12-bit controller on the display's SPI bus.
//
// A conversion: a command byte with its start bit (bit 7) and channel (bits 6
// to 4: 1 the screen's x axis, 5 its y axis), then two bytes clocked out of
// the controller: a null bit and bits 11..5, then bits 4..0 and three zeros.
// After those two bytes the next byte with bit 7 set is the next command.
//
// The panel: a touch at screen position (x, y) gives raw values through the
// panel's calibration. By default a board's panel is the inverse of the
// conversion its own build applies (lcd_variants.h), so the touched pixel
// is the one the build reads back. While the pen is up no current flows
// through the panel: both channels read 0, and the pen-down line (P4.0) is
// high; it is low while touched.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lcd_variants.h"
#include "models/spi_target.h"

namespace sim {

// A panel's calibration: the raw value each axis reads for a screen position.
struct PanelCalibration {
    std::string name;
    std::function<double(double)> x_raw;   // screen x (pixels) to raw x, before rounding down and clamping
    std::function<double(double)> y_raw;
};

// raw = pixel x 4096 / 320 (x) and x 4096 / 240 (y), aimed at the middle of
// the pixel: the panel of the conversions that return raw values.
PanelCalibration reference_panel();
// The panel a build's conversion expects: its inverse, aimed at the middle of
// the pixel, so the conversion gives the touched pixel back. Scaled and
// linear conversions invert (raw x span - offset) / divisor per axis; the
// scaled-by-factor one raw x factor x span + shift; the band-corrected one
// takes the raw value whose corrected pixel is nearest the touched one. The
// conversions that return raw values get the reference panel.
PanelCalibration panel_inverting(const lcd::Build& build);

class TouchController : public SpiTarget {
public:
    // `pen_line` drives the pen-down line with its level (the board assembly wires it to a pin).
    explicit TouchController(std::function<void(bool high)> pen_line);

    void select(bool selected) override;
    uint8_t exchange(uint8_t mosi) override;
    void reset() override;
    bool accepts_format(bool clock_idles_high, bool capture_on_first_edge, bool msb_first) const override;

    // The panel is part of the board: power-on keeps it.
    void set_calibration(const PanelCalibration& calibration) { calibration_ = calibration; }
    const PanelCalibration& calibration() const { return calibration_; }
    // Puts the pen down at a screen position (fractions allowed), or lifts it.
    void touch(double x, double y);
    void lift();
    bool touched() const { return touched_; }
    // Replaces the panel's readings with fixed raw values (pen down), for tests
    // of a program's conversion.
    void touch_raw(uint16_t raw_x, uint16_t raw_y);
    // Pen down with a sequence of raw values per axis, used in turn and
    // repeated, for tests of averaging.
    void touch_raw_sequence(std::vector<uint16_t> xs, std::vector<uint16_t> ys);
    // Pen down with the two reply bytes given as they are, for every conversion.
    void touch_reply_bytes(uint8_t b1, uint8_t b2);
    uint16_t raw_x() const;
    uint16_t raw_y() const;
    uint64_t conversions() const { return conversions_; }

private:
    void drive_pen_line();
    uint16_t convert(uint8_t channel);

    std::function<void(bool high)> pen_line_;
    PanelCalibration calibration_ = reference_panel();
    bool touched_ = false;
    bool raw_override_ = false;
    uint16_t override_x_ = 0, override_y_ = 0;
    std::vector<uint16_t> sequence_x_, sequence_y_;
    size_t next_x_ = 0, next_y_ = 0;
    bool fixed_bytes_ = false;
    uint8_t fixed_b1_ = 0, fixed_b2_ = 0;
    double x_ = 0, y_ = 0;
    uint32_t reply_left_ = 0;    // reply bytes still to clock out of the current conversion
    uint16_t result_ = 0;
    uint64_t conversions_ = 0;
    bool reported_channel_ = false;
};

} // namespace sim
