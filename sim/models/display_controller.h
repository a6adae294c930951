// The LCD's display controller (ILI932x type) on its serial interface: 16-bit
// registers, and 320 x 240 RGB565 display memory (GRAM) that the panel shows
// in landscape.
//
// Frames. Every frame starts with the chip select going low and a start byte
// 0111 0 ID RS RW (device ID 0): 0x70 writes the register index, 0x72 writes
// data (high byte, low byte; a burst repeats pairs), 0x73 reads data: the
// controller shifts out kReadDummyBytes dummy bytes, then the addressed
// register, high byte first; reading GRAM continues pixel after pixel.
//
// Addresses. The horizontal address (register 0x20, window 0x50..0x51) is the
// screen's y, 0..239; the vertical address (register 0x21, window 0x52..0x53)
// the screen's x, 0..319. Every GRAM access moves the address within the
// window as the entry mode (register 0x03) says: AM picks the direction that
// moves first, ID0/ID1 increment or decrement the horizontal/vertical address.
// Addresses and window ends are kept as the 16-bit values written, so a
// write to any address off the panel (row 240 and beyond, column 320 and
// beyond, a negative value sent as 16 bits) changes nothing; such writes are
// counted.
//
// The panel shows GRAM only after the start-up table was written and the
// display switched on (register 0x07 with D1 D0 set); switching it on earlier
// is logged with each start-up register that is missing. A low level on the
// reset line (wired by the board assembly to reset_line) puts the registers
// back to their reset values.
#pragma once
#include <array>
#include <cstdint>
#include <set>
#include <utility>

#include "picture.h"
#include "models/spi_target.h"

namespace sim {

class DisplayController : public SpiTarget {
public:
    static constexpr uint32_t kWidth = 320;
    static constexpr uint32_t kHeight = 240;
    static constexpr uint32_t kReadDummyBytes = 5;
    static constexpr uint16_t kGram = 0x22;

    // The reset line went low (held in reset) or high.
    void reset_line(bool low);
    void select(bool selected) override;
    uint8_t exchange(uint8_t mosi) override;
    void reset() override;
    bool accepts_format(bool clock_idles_high, bool capture_on_first_edge, bool msb_first) const override;

    // GRAM at a screen position (x 0..319, y 0..239).
    uint16_t gram(uint32_t x, uint32_t y) const { return gram_[y * kWidth + x]; }
    // What the panel shows there: GRAM once the display is on, black before.
    uint16_t pixel(uint32_t x, uint32_t y) const { return showing() ? gram(x, y) : 0x0000; }
    bool showing() const { return display_on_ && started_up_; }
    // The whole panel as it shows now.
    Picture picture() const;
    bool display_on() const { return display_on_; }
    uint16_t reg(uint16_t index) const { return regs_[index & 0xFF]; }
    // The address counter as screen coordinates.
    uint32_t cursor_x() const { return vertical_; }
    uint32_t cursor_y() const { return horizontal_; }
    uint64_t pixels_written() const { return pixels_written_; }
    uint64_t pixels_clipped() const { return pixels_clipped_; }
    // Test set-up: GRAM filled with one colour, or a pixel set, without the bus.
    void fill_gram(uint16_t colour) { gram_.fill(colour); ++picture_version_; }
    void set_gram(uint32_t x, uint32_t y, uint16_t colour) { gram_[y * kWidth + x] = colour; ++picture_version_; }
    // Changes each time GRAM or the display state changes: front-ends redraw on it.
    uint64_t picture_version() const { return picture_version_; }

private:
    enum class Frame : uint8_t { Idle, StartByte, Index, Write, Read, Ignore };
    void power_on_reset();
    void write_register(uint16_t index, uint16_t value);
    void write_gram(uint16_t colour);
    void advance_address();
    void check_start_up();
    uint8_t read_byte();

    bool in_reset_ = false;
    std::array<uint16_t, kWidth * kHeight> gram_{};
    std::array<uint16_t, 256> regs_{};
    std::set<std::pair<uint16_t, uint16_t>> written_;   // every (register, value) since reset
    Frame frame_ = Frame::Idle;
    uint32_t frame_bytes_ = 0;   // bytes after the start byte
    uint8_t high_byte_ = 0;
    uint16_t index_ = 0;
    uint16_t read_latch_ = 0;
    uint32_t horizontal_ = 0;   // screen y
    uint32_t vertical_ = 0;     // screen x
    bool display_on_ = false;
    bool started_up_ = false;
    uint64_t pixels_written_ = 0;
    uint64_t pixels_clipped_ = 0;
    uint64_t picture_version_ = 0;
};

} // namespace sim
