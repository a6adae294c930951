/*
 * Models the SPI master port as a register table whose handlers keep shadow state in members
 * rather than in the table's stored values. A TXBUF write either starts a byte at once or parks it
 * as pending. start_shift exchanges the byte with every selected target immediately, sets TXIFG to
 * free the buffer, and arms a timer for the byte's duration. When the timer fires, finish_shift
 * moves the combined reply into RXBUF, raises RXIFG and launches any pending byte. Control and
 * divider changes are taken only while SWRST holds the port in reset.
 */
#include "eusci_b_spi.h"

#include <algorithm>

#include "sim_log.h"

namespace sim {

namespace {
constexpr uint16_t kSwrst = 0x0001, kSsel = 0x00C0, kSync = 0x0100, kMode = 0x0600, kMaster = 0x0800,
                   kMsb = 0x2000, kCkpl = 0x4000, kCkph = 0x8000;
constexpr uint16_t kRxIfg = 0x0001, kTxIfg = 0x0002;
constexpr uint16_t kBusy = 0x0001, kOverrun = 0x0020;
constexpr uint32_t kAclkHz = 32768;
constexpr uint32_t kWide = 0xFFFF0000u;   // 16-bit registers
constexpr uint32_t kInterruptReserved = ~uint32_t{kRxIfg | kTxIfg};   // SPI mode has RX and TX only
} // namespace

// In SPI mode STATW, RXBUF and IV are read-only. The port is held in reset
// at power-on, with the transmitter empty (TXIFG).
const EusciBSpi::Register EusciBSpi::kRegisters[8] = {
    {CTLW0, "UCBxCTLW0", kSwrst | 0x01C0, Access::ReadWrite, kWide, &EusciBSpi::read_control_0,
     &EusciBSpi::write_control_0},
    {BRW, "UCBxBRW", 0, Access::ReadWrite, kWide, &EusciBSpi::read_bit_rate, &EusciBSpi::write_bit_rate},
    {STATW, "UCBxSTATW", 0, Access::ReadOnly, 0, &EusciBSpi::read_status, nullptr},
    {RXBUF, "UCBxRXBUF", 0, Access::ReadOnly, 0, &EusciBSpi::read_receive, nullptr},
    {TXBUF, "UCBxTXBUF", 0, Access::ReadWrite, kWide, &EusciBSpi::read_transmit, &EusciBSpi::write_transmit},
    {IE, "UCBxIE", 0, Access::ReadWrite, kInterruptReserved, &EusciBSpi::read_enable, &EusciBSpi::write_enable},
    {IFG, "UCBxIFG", kTxIfg, Access::ReadWrite, kInterruptReserved, &EusciBSpi::read_flags,
     &EusciBSpi::write_flags},
    {IV, "UCBxIV", 0, Access::ReadOnly, 0, &EusciBSpi::read_vector, nullptr},
};

// wiring_state_ gets one TargetState per wired target in the same order, so the indexes given to
// chip_select and bytes_to follow the order of `targets`.
EusciBSpi::EusciBSpi(const Placement& place, const ClockSystem& clock, std::vector<Wiring> targets)
    : RegisterTable(place, kRegisters), clock_(clock), wiring_(std::move(targets)), wiring_state_(wiring_.size()),
      shift_done_([this] { finish_shift(); })
{
}

void EusciBSpi::reset()
{
    // The timer is cancelled first so a byte in flight cannot complete into the freshly reset
    // registers.
    shift_done_.cancel();
    reset_registers();
    // The shadow copies are loaded from each register's table reset value, so table and members
    // agree after reset.
    ctlw0_ = static_cast<uint16_t>(at(CTLW0).reset_value);   // held in reset
    brw_ = static_cast<uint16_t>(at(BRW).reset_value);
    rxbuf_ = static_cast<uint16_t>(at(RXBUF).reset_value);
    ie_ = static_cast<uint16_t>(at(IE).reset_value);
    ifg_ = static_cast<uint16_t>(at(IFG).reset_value);
    busy_ = false;
    tx_pending_ = false;
    shifting_to_ = -1;
    selected_count_ = 0;
    highest_selected_ = -1;
    overrun_ = false;
    bytes_total_ = 0;
    // Starting high forces update_irq below to pass the level to the CPU even when it is low.
    irq_high_ = true;
    // Targets are reset and their counts and format memory cleared, so bytes_to and
    // last_bit_rate_to count from this reset.
    for (size_t i = 0; i < wiring_.size(); ++i) {
        wiring_[i].target->reset();
        wiring_state_[i] = TargetState{};
    }
    update_irq();
}

// Reports 0 while SWRST is set, even though the clock source and divider are still held.
uint32_t EusciBSpi::bit_rate_hz() const { return (ctlw0_ & kSwrst) ? 0 : rate().bit_rate_hz; }

const EusciBSpi::Rate& EusciBSpi::rate() const
{
    // SSEL equal to 0x40 picks the fixed ACLK rate; any other value takes SMCLK from the clock
    // system.
    const uint32_t source = (ctlw0_ & kSsel) == 0x40 ? kAclkHz : clock_.smclk_hz();
    const uint32_t mclk = cpu_mclk_hz();
    // BRW of 0 divides by 1, the same as BRW of 1.
    const uint16_t divider = brw_ == 0 ? 1u : brw_;
    // The cache is mutable, so this const method recomputes only when an input differs. Example:
    // SMCLK 12 MHz, BRW 3, MCLK 48 MHz gives a 4 MHz bit clock and 8*3*48,000,000 / 12,000,000 =
    // 96 cycles per byte; ACLK with BRW 1 and MCLK 3 MHz gives 24,000,000 / 32768 = 732.4, rounded
    // up to 733.
    if (source != rate_.source_hz || mclk != rate_.mclk_hz || divider != rate_.divider) {
        // Eight bit clocks of `divider` source clocks each, in processor cycles, rounded up.
        const uint64_t numerator = 8u * uint64_t{divider} * mclk;
        rate_ = {source, mclk, divider, source / divider, (numerator + source - 1) / source};
    }
    return rate_;
}

void EusciBSpi::chip_select(uint32_t target, bool selected)
{
    TargetState& s = wiring_state_.at(target);
    // Repeated reports of the same level are ignored, so the target sees select() only on a real
    // change.
    if (selected == s.selected) return;
    if (busy_ && shifting_to_ == static_cast<int32_t>(target)) {
        log("%s: chip select %s changed while a byte was still being shifted", name().c_str(),
            wiring_[target].select_line);
    }
    s.selected = selected;
    // The count and the highest selected index are rebuilt from scratch on each change, so they
    // cannot drift from wiring_state_.
    selected_count_ = 0;
    highest_selected_ = -1;
    for (size_t i = 0; i < wiring_.size(); ++i) {
        if (wiring_state_[i].selected) {
            ++selected_count_;
            highest_selected_ = static_cast<int32_t>(i);
        }
    }
    wiring_[target].target->select(selected);
}

void EusciBSpi::start_shift(uint8_t byte)
{
    busy_ = true;
    // With several targets selected, only the last one in wiring order is watched for a
    // chip-select change in mid-byte.
    shifting_to_ = highest_selected_;
    if (selected_count_ > 1) {
        log("%s: %d chip selects are low at once; the byte goes to all of them and their replies collide",
            name().c_str(), selected_count_);
    }
    // The rate is taken once per byte, so every selected target records the same bit rate the
    // timer uses.
    const Rate& rate = this->rate();   // no target's exchange changes the clocks
    uint8_t reply = 0xFF;   // nothing drives the data-in line: it floats high
    for (size_t i = 0; i < wiring_.size(); ++i) {
        if (!wiring_state_[i].selected) continue;
        TargetState& s = wiring_state_[i];
        SpiTarget* t = wiring_[i].target;
        const int32_t format = ctlw0_ & (kCkpl | kCkph | kMsb);
        // A target is asked again only when the format bits differ from what it last took; after
        // one refusal it is neither asked nor logged again until reset.
        if (!s.format_reported && format != s.format_accepted) {
            if (t->accepts_format((ctlw0_ & kCkpl) != 0, (ctlw0_ & kCkph) != 0, (ctlw0_ & kMsb) != 0)) {
                s.format_accepted = format;
            } else {
                s.format_reported = true;
                log("%s: the part on %s cannot follow this clock polarity, phase or bit order (CTLW0 0x%04x)",
                    name().c_str(), wiring_[i].select_line, ctlw0_);
            }
        }
        // Replies are ANDed: replies 0xF0 and 0x3C give 0x30. With no target selected the byte
        // still shifts and 0xFF comes back.
        reply = static_cast<uint8_t>(reply & t->exchange(byte));
        ++s.bytes;
        s.last_bit_rate_hz = rate.bit_rate_hz;
    }
    // The reply waits here until finish_shift, so RXBUF changes only after the byte's full
    // duration.
    shifting_ = reply;
    ++bytes_total_;
    shift_started_ns_ = cpu_now_ns();
    ifg_ |= kTxIfg;   // the byte moved into the shift register: the buffer is free again
    // The byte completes cycles_per_byte processor cycles from now.
    shift_done_.arm_in(rate.cycles_per_byte);
    update_irq();
}

void EusciBSpi::finish_shift()
{
    // A byte arriving while RXIFG still marks the previous one unread sets the overrun flag, and
    // the old byte is overwritten.
    if (ifg_ & kRxIfg) overrun_ = true;
    rxbuf_ = shifting_;
    ifg_ |= kRxIfg;
    last_byte_ns_ = cpu_now_ns() - shift_started_ns_;
    busy_ = false;
    shifting_to_ = -1;
    // A byte written during the shift goes out back-to-back here: busy_ was just cleared and
    // start_shift sets it again.
    if (tx_pending_) {
        tx_pending_ = false;
        start_shift(tx_byte_);
    }
    update_irq();
}

// A line that stays low is left alone; a high level goes to the CPU every
// time, since it pends the interrupt again.
void EusciBSpi::update_irq()
{
    // Only the RX and TX flag bits count, and only where IE enables them.
    const bool high = (ie_ & ifg_ & (kRxIfg | kTxIfg)) != 0;
    if (high || irq_high_) cpu_set_irq_line(irq(), high);
    irq_high_ = high;
}

uint32_t EusciBSpi::read_control_0(const Register&, uint32_t) { return ctlw0_; }
uint32_t EusciBSpi::read_bit_rate(const Register&, uint32_t) { return brw_; }
uint32_t EusciBSpi::read_status(const Register&, uint32_t) { return (busy_ ? kBusy : 0u) | (overrun_ ? kOverrun : 0u); }
uint32_t EusciBSpi::read_transmit(const Register&, uint32_t) { return tx_byte_; }
uint32_t EusciBSpi::read_enable(const Register&, uint32_t) { return ie_; }
uint32_t EusciBSpi::read_flags(const Register&, uint32_t) { return ifg_; }

// Reading the received byte clears RXIFG and the overrun flag.
uint32_t EusciBSpi::read_receive(const Register&, uint32_t)
{
    const uint16_t value = rxbuf_;
    ifg_ &= static_cast<uint16_t>(~kRxIfg);
    overrun_ = false;
    update_irq();
    return value;
}

uint32_t EusciBSpi::read_vector(const Register&, uint32_t)
{
    // RXIFG wins when both flags are pending and enabled; each read clears only the flag it
    // reports, and 0 means neither was pending and enabled.
    if (ifg_ & ie_ & kRxIfg) { ifg_ &= static_cast<uint16_t>(~kRxIfg); update_irq(); return 2; }
    if (ifg_ & ie_ & kTxIfg) { ifg_ &= static_cast<uint16_t>(~kTxIfg); update_irq(); return 4; }
    return 0;
}

void EusciBSpi::write_control_0(const Register&, uint32_t value, uint32_t)
{
    const auto v = static_cast<uint16_t>(value);
    const bool was_reset = ctlw0_ & kSwrst;
    // Outside reset, a write that keeps SWRST clear but changes any other bit is dropped whole;
    // one that sets SWRST or repeats the same bits goes through.
    if (!was_reset && (v & kSwrst) == 0 && (v & ~kSwrst) != (ctlw0_ & ~kSwrst)) {
        log("%s: CTLW0 changed to 0x%04x outside reset; the port keeps its set-up", name().c_str(), v);
        return;
    }
    ctlw0_ = v;
    // Entering reset drops any byte in flight or pending and restores IE, IFG and overrun, but
    // leaves RXBUF, BRW and chip selections as they were.
    if (v & kSwrst) {
        shift_done_.cancel();
        busy_ = false;
        tx_pending_ = false;
        ie_ = 0;
        ifg_ = kTxIfg;
        overrun_ = false;
    } else if (was_reset) {
        // A setting other than SPI master is only logged; the port still behaves as SPI master.
        if ((v & kSync) == 0 || (v & kMode) == kMode || (v & kMaster) == 0) {
            log("%s: released from reset as 0x%04x, which is not SPI master mode", name().c_str(), v);
        }
    }
    update_irq();
}

void EusciBSpi::write_bit_rate(const Register&, uint32_t value, uint32_t)
{
    if ((ctlw0_ & kSwrst) == 0) {
        log("%s: BRW written outside reset; the divider does not change", name().c_str());
        return;
    }
    brw_ = static_cast<uint16_t>(value);
}

void EusciBSpi::write_transmit(const Register&, uint32_t value, uint32_t)
{
    const auto v = static_cast<uint16_t>(value);
    // The byte is discarded and TXIFG left as it was.
    if (ctlw0_ & kSwrst) {
        log("%s: byte 0x%02x written while the port is held in reset; it is not sent", name().c_str(), v & 0xFF);
        return;
    }
    tx_byte_ = static_cast<uint8_t>(v);
    ifg_ &= static_cast<uint16_t>(~kTxIfg);
    if (!busy_) {
        start_shift(tx_byte_);
    } else {
        // tx_byte_ holds just one byte, so a second write during the same shift replaces the
        // pending one.
        if (tx_pending_) log("%s: byte written over one still waiting to be sent", name().c_str());
        tx_pending_ = true;
    }
    update_irq();
}

void EusciBSpi::write_enable(const Register&, uint32_t value, uint32_t)
{
    ie_ = static_cast<uint16_t>(value);
    update_irq();
}

void EusciBSpi::write_flags(const Register&, uint32_t value, uint32_t)
{
    // Writing IFG can set flags as well as clear them; setting an enabled flag raises the
    // interrupt at once.
    ifg_ = static_cast<uint16_t>(value);
    update_irq();
}

} // namespace sim
