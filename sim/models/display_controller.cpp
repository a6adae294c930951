/*
 * Models an SPI display controller. A chip select opens a frame whose start byte picks an index
 * write, a register write or a read, and 16-bit values then arrive as byte pairs. Register writes
 * land in regs_ and are recorded in written_, while writes to the GRAM index store pixels at the
 * current address, which advance_address moves within the window. Switching on checks the start-up
 * table, picture blanks the pixels unless showing, and a low reset line restores the power-on
 * registers.
 */
#include "display_controller.h"

#include <algorithm>

#include "bus.h"
#include "sim_log.h"

namespace sim {

namespace {

// The start-up table the panel needs before it shows a picture: power
// supply, gamma, gate scan and entry-mode settings, as (register, value).
// The window ends (0x51, 0x53) may be any value and are checked apart.
constexpr std::pair<uint16_t, uint16_t> kStartUp[] = {
    {0xE5, 0x78F0}, {0x01, 0x0100}, {0x02, 0x0700}, {0x03, 0x1038}, {0x04, 0x0000}, {0x08, 0x0207},
    {0x09, 0x0000}, {0x0A, 0x0000}, {0x0C, 0x0000}, {0x0D, 0x0000}, {0x0F, 0x0000}, {0x10, 0x0000},
    {0x11, 0x0007}, {0x12, 0x0000}, {0x13, 0x0000}, {0x07, 0x0001}, {0x10, 0x1090}, {0x11, 0x0227},
    {0x12, 0x001F}, {0x13, 0x1500}, {0x29, 0x0027}, {0x2B, 0x000D}, {0x20, 0x0000}, {0x21, 0x0000},
    {0x30, 0x0000}, {0x31, 0x0707}, {0x32, 0x0307}, {0x35, 0x0200}, {0x36, 0x0008}, {0x37, 0x0004},
    {0x38, 0x0000}, {0x39, 0x0707}, {0x3C, 0x0002}, {0x3D, 0x1D04}, {0x50, 0x0000}, {0x52, 0x0000},
    {0x60, 0x2700}, {0x61, 0x0001}, {0x6A, 0x0000}, {0x80, 0x0000}, {0x81, 0x0000}, {0x82, 0x0000},
    {0x83, 0x0000}, {0x84, 0x0000}, {0x85, 0x0000}, {0x90, 0x0010}, {0x92, 0x0600},
};
constexpr uint16_t kEntryMode = 0x03, kDisplayControl = 0x07, kHorizontalAddress = 0x20, kVerticalAddress = 0x21,
                   kHorizontalStart = 0x50, kHorizontalEnd = 0x51, kVerticalStart = 0x52, kVerticalEnd = 0x53;
constexpr uint16_t kEntryAm = 0x0008, kEntryId0 = 0x0010, kEntryId1 = 0x0020;

} // namespace


bool DisplayController::accepts_format(bool idles_high, bool capture_on_first_edge, bool msb_first) const
{
    // The controller captures on the rising edge: first edge when the clock
    // idles low, second when it idles high.
    return msb_first && (idles_high != capture_on_first_edge);
}

void DisplayController::reset()
{
    // GRAM is cleared only here; a pulse on the reset line leaves the old pixels in place.
    gram_.fill(0);
    in_reset_ = false;
    power_on_reset();
    pixels_written_ = 0;
    pixels_clipped_ = 0;
}

void DisplayController::power_on_reset()
{
    regs_.fill(0);
    // The horizontal address indexes rows and the vertical one columns (see write_gram), so each
    // window end starts at the far side of its own axis.
    regs_[kHorizontalEnd] = kHeight - 1;
    regs_[kVerticalEnd] = kWidth - 1;
    written_.clear();
    frame_ = Frame::Idle;
    horizontal_ = vertical_ = 0;
    display_on_ = false;
    started_up_ = false;
    ++picture_version_;
}

Picture DisplayController::picture() const
{
    Picture p{kWidth, kHeight, std::vector<uint16_t>(gram_.begin(), gram_.end())};
    if (!showing()) std::fill(p.pixels.begin(), p.pixels.end(), uint16_t{0});
    return p;
}

void DisplayController::reset_line(bool low)
{
    // Only the edge into reset restores the registers; frames begun while it is held are ignored.
    if (low && !in_reset_) power_on_reset();
    in_reset_ = low;
}

void DisplayController::select(bool selected)
{
    if (selected) {
        frame_ = in_reset_ ? Frame::Ignore : Frame::StartByte;
        frame_bytes_ = 0;
        return;
    }
    if ((frame_ == Frame::Write || frame_ == Frame::Index) && frame_bytes_ % 2 != 0) {
        log("display controller: frame ended after half a 16-bit value");
    }
    frame_ = Frame::Idle;
}

uint8_t DisplayController::exchange(uint8_t mosi)
{
    switch (frame_) {
    case Frame::Idle:
    case Frame::Ignore:
        return 0x00;
    case Frame::StartByte:
        // The top six bits must read 011100; bits 1..0 then pick 00 index, 10 write and 11 read.
        // Example: 0x72 starts a register write.
        if ((mosi & 0xFC) != 0x70) {
            log("display controller: 0x%02x is not a start byte for device ID 0; frame ignored", mosi);
            frame_ = Frame::Ignore;
        } else if ((mosi & 0x03) == 0x00) {
            frame_ = Frame::Index;
        } else if ((mosi & 0x03) == 0x02) {
            frame_ = Frame::Write;
        } else if ((mosi & 0x03) == 0x03) {
            frame_ = Frame::Read;
        } else {
            log("display controller: status read (start byte 0x71) is not modelled; frame ignored");
            frame_ = Frame::Ignore;
        }
        return 0x00;
    case Frame::Index:
    case Frame::Write: {
        // Odd-numbered bytes hold the high half: 0x12 then 0x34 gives 0x1234.
        ++frame_bytes_;
        if (frame_bytes_ % 2 == 1) {
            high_byte_ = mosi;
            return 0x00;
        }
        const auto value = static_cast<uint16_t>((high_byte_ << 8) | mosi);
        if (frame_ == Frame::Index) {
            index_ = value;
        } else {
            // The index is kept across frames, so a later write frame goes to the register last
            // indexed.
            write_register(index_, value);
        }
        return 0x00;
    }
    case Frame::Read:
        ++frame_bytes_;
        return read_byte();
    }
    return 0x00;
}

uint8_t DisplayController::read_byte()
{
    if (frame_bytes_ <= kReadDummyBytes) return 0x00;
    // Byte kReadDummyBytes + 1 of the frame is position 0; the value is latched on the high byte
    // so both halves come from one read.
    const uint32_t position = frame_bytes_ - kReadDummyBytes - 1;   // 0: high byte of the first value
    if (position % 2 == 0) {
        if (index_ == kGram) {
            read_latch_ = (horizontal_ < kHeight && vertical_ < kWidth) ? gram(vertical_, horizontal_) : 0x0000;
        } else {
            read_latch_ = regs_[index_ & 0xFF];
        }
        return static_cast<uint8_t>(read_latch_ >> 8);
    }
    if (index_ == kGram) advance_address();
    return static_cast<uint8_t>(read_latch_);
}

void DisplayController::write_register(uint16_t index, uint16_t value)
{
    if (index > 0xFF) {
        log("display controller: no register 0x%04x; write of 0x%04x ignored", index, value);
        return;
    }
    if (index == kGram) {
        write_gram(value);
        return;
    }
    regs_[index] = value;
    // written_ keeps every pair sent since the last power-on reset, so a start-up value counts
    // even if later overwritten; 0x10 must have had both 0x0000 and 0x1090.
    written_.insert({index, value});
    switch (index) {
    case kHorizontalAddress: horizontal_ = value; break;
    case kVerticalAddress: vertical_ = value; break;
    case kDisplayControl: {
        // Both low bits must be set: the table's 0x0001 does not switch on, but 0x0133 does.
        const bool on = (value & 0x0003) == 0x0003;
        // Checked only on the off-to-on change; after a failure the panel stays dark until it is
        // switched off and on again once the table is resent.
        if (on && !display_on_) check_start_up();
        if (on != display_on_) ++picture_version_;
        display_on_ = on;
        break;
    }
    default: break;
    }
}

void DisplayController::check_start_up()
{
    uint32_t missing = 0;
    for (const auto& [index, value] : kStartUp) {
        if (!written_.contains({index, value})) {
            ++missing;
            log("display controller: switched on, but start-up register 0x%02x was never set to 0x%04x", index,
                value);
        }
    }
    // Only that 0x51 and 0x53 were written matters, not their values.
    bool window_ends = false, window_ends_y = false;
    for (const auto& [index, value] : written_) {
        window_ends = window_ends || index == kVerticalEnd;
        window_ends_y = window_ends_y || index == kHorizontalEnd;
    }
    if (!window_ends || !window_ends_y) {
        ++missing;
        log("display controller: switched on before the window ends (0x51, 0x53) were set");
    }
    started_up_ = missing == 0;
    if (!started_up_) log("display controller: the panel stays dark until the start-up table has been sent");
}

void DisplayController::write_gram(uint16_t colour)
{
    // Writes outside the panel are counted and dropped, yet the address still advances and the
    // version still changes.
    if (horizontal_ < kHeight && vertical_ < kWidth) {
        gram_[horizontal_ * kWidth + vertical_] = colour;
        ++pixels_written_;
    } else {
        ++pixels_clipped_;
    }
    ++picture_version_;
    advance_address();
}

void DisplayController::advance_address()
{
    const uint16_t entry = regs_[kEntryMode];
    const uint32_t h_start = regs_[kHorizontalStart], h_end = regs_[kHorizontalEnd];
    const uint32_t v_start = regs_[kVerticalStart], v_end = regs_[kVerticalEnd];
    // One step of one address within its window; true when it wrapped.
    auto step = [](uint32_t& address, uint32_t start, uint32_t end, bool increment, uint32_t mask) {
        if (increment) {
            // At the window edge the address wraps to the other end and reports it: with start 0
            // and end 2, an incrementing 2 becomes 0.
            if (address == end) { address = start; return true; }
            address = (address + 1) & mask;
        } else {
            if (address == start) { address = end; return true; }
            address = (address - 1) & mask;
        }
        return false;
    };
    const bool h_inc = entry & kEntryId0, v_inc = entry & kEntryId1;
    // With AM, the vertical address steps each pixel and the horizontal one only when the vertical
    // wraps; without AM the roles swap.
    if (entry & kEntryAm) {
        if (step(vertical_, v_start, v_end, v_inc, 0xFFFF)) step(horizontal_, h_start, h_end, h_inc, 0xFFFF);
    } else {
        if (step(horizontal_, h_start, h_end, h_inc, 0xFFFF)) step(vertical_, v_start, v_end, v_inc, 0xFFFF);
    }
}

} // namespace sim
