// The resistive touch panel's 12-bit controller on the display's SPI bus.
//
// A conversion: a command byte with its start bit (bit 7) and channel (bits 6
// to 4: 1 the screen's x axis, 5 its y axis), then two bytes clocked out of
// the controller: a null bit and bits 11..5, then bits 4..0 and three zeros.
// After those two bytes the next byte with bit 7 set is the next command.
//
// The panel: a touch at screen position (x, y) gives raw values through the
// panel's calibration (raw = at_zero + position * per_pixel on each axis),
// which is the inverse of the conversion a program applies; a program whose
// own conversion differs is run with the calibration that lands where its
// game expects. While the pen is up no current flows through the panel: both
// channels read 0, and the pen-down line (P4.0) is high; it is low while touched.
#pragma once
#include <cstdint>
#include <vector>

#include "models/digital_io.h"
#include "models/spi_target.h"

namespace sim {

struct PanelCalibration {
    double x_at_zero;
    double x_per_pixel;
    double y_at_zero;
    double y_per_pixel;
};

// The reference panel: raw = pixel × 4096 / 320 on x and × 4096 / 240 on y,
// aimed at the middle of each pixel so a truncating conversion gives the pixel back.
constexpr PanelCalibration kReferencePanel{0.5 * 4096.0 / 320.0, 4096.0 / 320.0, 0.5 * 4096.0 / 240.0,
                                           4096.0 / 240.0};

class TouchController : public SpiTarget {
public:
    TouchController(DigitalIo& dio, uint32_t pen_port, uint32_t pen_pin);

    void select(bool selected) override;
    uint8_t exchange(uint8_t mosi) override;
    void reset() override;
    bool accepts_format(bool clock_idles_high, bool capture_on_first_edge, bool msb_first) const override;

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

    DigitalIo& dio_;
    uint32_t pen_port_, pen_pin_;
    PanelCalibration calibration_ = kReferencePanel;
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
