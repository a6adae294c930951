/*
 * I2C master whose transfers advance through one timer, step_. Register handlers start phases
 * through the begin_ methods, each of which sets state_ and arms step_ for that phase's bit time.
 * step_done then dispatches on state_ to address_done, byte_sent, byte_received or stop_done,
 * which talk to the targets and call after_byte to choose the next phase or hold the clock until
 * firmware acts. Plain registers live in member fields reached through field(), not in the table's
 * storage, and each wire item is appended to wire_.
 */
#include "eusci_b_i2c.h"

#include <cstdio>

#include "sim_log.h"

namespace sim {

namespace {
constexpr uint16_t kSwrst = 0x0001, kTxStt = 0x0002, kTxStp = 0x0004, kTxNack = 0x0008, kTr = 0x0010,
                   kSsel = 0x00C0, kSync = 0x0100, kModeMask = 0x0600, kModeI2c = 0x0600, kMst = 0x0800,
                   kMm = 0x2000, kSla10 = 0x4000, kA10 = 0x8000;
constexpr uint16_t kRxIfg0 = 0x0001, kTxIfg0 = 0x0002, kSttIfg = 0x0004, kStpIfg = 0x0008, kAlIfg = 0x0010,
                   kNackIfg = 0x0020, kBcntIfg = 0x0040, kCltoIfg = 0x0080;
constexpr uint16_t kAstpMask = 0x000C, kAstpStop = 0x0008;
constexpr uint16_t kBbusy = 0x0010;
// Settings that may change only while the module is held in reset.
constexpr uint16_t kResetOnly = kSsel | kModeMask | kMst | kMm | kSla10 | kA10;
// IV order: arbitration lost, not-acknowledge, start, stop, receive, transmit, byte count, clock low.
struct VectorEntry {
    uint16_t flag;
    uint16_t value;
};
// read_vector scans this table in order, so an earlier flag is reported and cleared before a later
// one; the second number is what IV returns.
constexpr VectorEntry kVectors[] = {{kAlIfg, 0x02},  {kNackIfg, 0x04}, {kSttIfg, 0x06},  {kStpIfg, 0x08},
                                    {kRxIfg0, 0x16}, {kTxIfg0, 0x18},  {kBcntIfg, 0x1A}, {kCltoIfg, 0x1C}};
// Bit times of the wire's conditions: a start (or repeated start) and the
// address byte with its acknowledge; a data byte with its acknowledge; a stop.
constexpr uint32_t kStartAndAddressBits = 10;
constexpr uint32_t kByteBits = 9;
constexpr uint32_t kStopBits = 1;
constexpr uint32_t kWide = 0xFFFF0000u;   // 16-bit registers
} // namespace

// Held in reset at power-on in I2C mode, with the transmitter empty (TXIFG0).
const EusciBI2c::Register EusciBI2c::kRegisters[17] = {
    {CTLW0, "UCBxCTLW0", kSwrst | kSync | 0x00C0, Access::ReadWrite, kWide, &EusciBI2c::read_plain,
     &EusciBI2c::write_control_0},
    {CTLW1, "UCBxCTLW1", 0, Access::ReadWrite, kWide, &EusciBI2c::read_plain, &EusciBI2c::write_set_up},
    {BRW, "UCBxBRW", 0, Access::ReadWrite, kWide, &EusciBI2c::read_plain, &EusciBI2c::write_set_up},
    {STATW, "UCBxSTATW", 0, Access::ReadOnly, 0, &EusciBI2c::read_status, nullptr},
    {TBCNT, "UCBxTBCNT", 0, Access::ReadWrite, kWide, &EusciBI2c::read_plain, &EusciBI2c::write_plain},
    {RXBUF, "UCBxRXBUF", 0, Access::ReadOnly, 0, &EusciBI2c::read_receive, nullptr},
    {TXBUF, "UCBxTXBUF", 0, Access::ReadWrite, kWide, &EusciBI2c::read_transmit, &EusciBI2c::write_transmit},
    {I2COA0, "UCBxI2COA0", 0, Access::ReadWrite, kWide, &EusciBI2c::read_plain, &EusciBI2c::write_plain},
    {I2COA1, "UCBxI2COA1", 0, Access::ReadWrite, kWide, &EusciBI2c::read_plain, &EusciBI2c::write_plain},
    {I2COA2, "UCBxI2COA2", 0, Access::ReadWrite, kWide, &EusciBI2c::read_plain, &EusciBI2c::write_plain},
    {I2COA3, "UCBxI2COA3", 0, Access::ReadWrite, kWide, &EusciBI2c::read_plain, &EusciBI2c::write_plain},
    {ADDRX, "UCBxADDRX", 0, Access::ReadOnly, 0, nullptr, nullptr},
    {ADDMASK, "UCBxADDMASK", 0x03FF, Access::ReadWrite, kWide, &EusciBI2c::read_plain, &EusciBI2c::write_plain},
    {I2CSA, "UCBxI2CSA", 0, Access::ReadWrite, kWide, &EusciBI2c::read_plain, &EusciBI2c::write_target_address},
    {IE, "UCBxIE", 0, Access::ReadWrite, kWide, &EusciBI2c::read_plain, &EusciBI2c::write_interrupt_register},
    {IFG, "UCBxIFG", kTxIfg0, Access::ReadWrite, kWide, &EusciBI2c::read_plain,
     &EusciBI2c::write_interrupt_register},
    {IV, "UCBxIV", 0, Access::ReadOnly, 0, &EusciBI2c::read_vector, nullptr},
};

EusciBI2c::EusciBI2c(const Placement& place)
    : RegisterTable(place, kRegisters), step_([this] { step_done(); })
{
}

// reset_registers does not reach these member fields, so each register read through read_plain
// gets its table reset value copied in; this puts TXIFG0 into ifg_ and SWRST into ctlw0_.
void EusciBI2c::reset()
{
    step_.cancel();
    reset_registers();
    for (const Register& r : kRegisters) {
        if (r.read == &EusciBI2c::read_plain) field(r.offset) = static_cast<uint16_t>(r.reset_value);
    }
    txbuf_full_ = rxbuf_full_ = reading_ = start_after_stop_ = false;
    byte_count_ = 0;
    addressed_ = nullptr;
    state_ = State::Idle;
    update_irq();
}

// One bit lasts BRW periods of the selected clock, with BRW 0 taken as 1 and a missing callback as
// 12 MHz. For example, BRW 30 at 12 MHz gives 30 × 10^9 / 12,000,000 = 2500 ns, a 400 kHz bus,
// which is then converted to CPU cycles.
uint64_t EusciBI2c::bit_cycles() const
{
    const uint32_t hz = clock_hz_ != nullptr ? clock_hz_((ctlw0_ & kSsel) >> 6) : 12000000u;
    const uint32_t divisor = brw_ == 0 ? 1 : brw_;
    return cpu_cycles_for_ns(uint64_t{divisor} * 1000000000u / (hz == 0 ? 1 : hz));
}

void EusciBI2c::note(const std::string& item)
{
    if (!wire_.empty()) wire_ += ' ';
    wire_ += item;
}

// The direction is fixed from TR when the start goes out, and the byte counter restarts, which is
// what lets a repeated start escape the automatic stop. A transmitter gets TXIFG0 here so its
// first byte can be loaded during the address. The wire text shows only the low seven address
// bits.
void EusciBI2c::begin_start(bool repeated)
{
    reading_ = (ctlw0_ & kTr) == 0;
    byte_count_ = 0;
    ifg_ = static_cast<uint16_t>(ifg_ & ~(kStpIfg | kNackIfg));
    if (!reading_) ifg_ |= kTxIfg0;
    char item[16];
    std::snprintf(item, sizeof item, "%s%02X%c", repeated ? "Sr" : "S", i2csa_ & 0x7Fu, reading_ ? 'R' : 'W');
    note(item);
    state_ = State::Addressing;
    step_.arm_in(bit_cycles() * kStartAndAddressBits);
    update_irq();
}

void EusciBI2c::begin_stop()
{
    state_ = State::Stopping;
    step_.arm_in(bit_cycles() * kStopBits);
}

// TXBUF is freed as its byte starts, so TXIFG0 asks for the next byte while this one takes nine
// bit times.
void EusciBI2c::begin_transmit()
{
    shift_ = txbuf_;
    txbuf_full_ = false;
    ifg_ |= kTxIfg0;
    state_ = State::Transmitting;
    step_.arm_in(bit_cycles() * kByteBits);
    update_irq();
}

void EusciBI2c::begin_receive()
{
    state_ = State::Receiving;
    step_.arm_in(bit_cycles() * kByteBits);
}

void EusciBI2c::step_done()
{
    switch (state_) {
    case State::Addressing: address_done(); break;
    case State::Transmitting: byte_sent(); break;
    case State::Receiving: byte_received(); break;
    case State::Stopping: stop_done(); break;
    default: break;
    }
}

// With several targets on one address, the last one attached answers. TXSTT clears whether or not
// the address is acknowledged; on a not-acknowledge the master stays in Held unless a stop was
// already requested.
void EusciBI2c::address_done()
{
    const uint8_t address = i2csa_ & 0x7Fu;
    addressed_ = nullptr;
    for (I2cTarget* t : targets_) {
        if (t->address() == address) addressed_ = t;
    }
    const bool ack = addressed_ != nullptr && addressed_->start(reading_);
    ctlw0_ = static_cast<uint16_t>(ctlw0_ & ~kTxStt);
    if (!ack) {
        wire_ += '!';
        addressed_ = nullptr;
        ifg_ |= kNackIfg;
        state_ = State::Held;
        if (ctlw0_ & kTxStp) begin_stop();
        update_irq();
        return;
    }
    after_byte();
}

void EusciBI2c::byte_sent()
{
    const bool ack = addressed_ != nullptr && addressed_->write(shift_);
    char item[8];
    std::snprintf(item, sizeof item, "%02X%s", shift_, ack ? "" : "!");
    note(item);
    ++byte_count_;
    if (!ack) {
        ifg_ |= kNackIfg;
        state_ = State::Held;
        if (ctlw0_ & kTxStp) begin_stop();
        update_irq();
        return;
    }
    after_byte();
}

void EusciBI2c::byte_received()
{
    rxbuf_ = addressed_ != nullptr ? addressed_->read() : 0xFF;
    rxbuf_full_ = true;
    ifg_ |= kRxIfg0;
    ++byte_count_;
    char item[8];
    std::snprintf(item, sizeof item, "%02X", rxbuf_);
    note(item);
    after_byte();
}

// Automatic stop needs the ASTP field set to stop mode and a nonzero TBCNT; with TBCNT 2 this
// first holds after the second byte.
bool EusciBI2c::count_reached() const
{
    return (ctlw1_ & kAstpMask) == kAstpStop && tbcnt_ != 0 && byte_count_ >= tbcnt_;
}

// What the master does once the address or a byte has gone: a requested
// repeated start or stop, the automatic stop, the next byte, or hold the clock.
void EusciBI2c::after_byte()
{
    // A repeated start requested while this byte was on the wire comes first:
    // it restarts the byte counter, so the write phase of a register read
    // does not end in the automatic stop meant for its data.
    const bool restart_requested = state_ != State::Addressing && (ctlw0_ & kTxStt) && !(ctlw0_ & kTxStp);
    // Reaching the count raises BCNTIFG and requests the stop by setting TXSTP, which the branches
    // below then honour.
    if (count_reached() && !restart_requested) {
        ifg_ |= kBcntIfg;
        ctlw0_ |= kTxStp;
    }
    // When both a start and a stop are pending, the stop wins.
    if (state_ != State::Addressing && (ctlw0_ & kTxStt) && !(ctlw0_ & kTxStp)) {
        begin_start(true);
    } else if (ctlw0_ & kTxStp) {
        begin_stop();
    } else if (reading_) {
        // A receiver holds the clock in WaitingForRead while the last byte is unread, so no
        // received byte is overwritten; read_receive resumes it.
        if (rxbuf_full_ && state_ == State::Receiving) state_ = State::WaitingForRead;
        else begin_receive();
    } else if (txbuf_full_) {
        begin_transmit();
    } else {
        // A transmitter with an empty buffer holds the clock until write_transmit loads a byte.
        state_ = State::WaitingForData;
    }
    update_irq();
}

void EusciBI2c::stop_done()
{
    note("P");
    if (addressed_ != nullptr) addressed_->stop();
    addressed_ = nullptr;
    ctlw0_ = static_cast<uint16_t>(ctlw0_ & ~kTxStp);
    ifg_ |= kStpIfg;
    state_ = State::Idle;
    // A start deferred while the stop was pending goes out now as a fresh start, not a repeated
    // one.
    if (start_after_stop_) {
        start_after_stop_ = false;
        begin_start(false);
    }
    update_irq();
}

void EusciBI2c::control_written(uint16_t value)
{
    const uint16_t before = ctlw0_;
    const bool was_reset = (before & kSwrst) != 0;
    if (!was_reset && !(value & kSwrst) && ((value ^ before) & kResetOnly) != 0) {
        log("%s: mode or clock settings changed without holding the module in reset (CTLW0 0x%04x)",
            name().c_str(), value);
    }
    // Synchronous mode always reads back set; start and stop stay set until the hardware clears them.
    ctlw0_ = static_cast<uint16_t>(value | kSync | (before & (kTxStt | kTxStp)));
    // Entering reset aborts any transfer without putting a stop on the wire. Any addressed target
    // is told to stop, IFG and IE go to zero, and TXIFG0 returns only on release.
    if (value & kSwrst) {
        if (state_ != State::Idle && !was_reset) {
            log("%s: held in reset in the middle of a transfer", name().c_str());
        }
        step_.cancel();
        ctlw0_ = static_cast<uint16_t>(ctlw0_ & ~(kTxStt | kTxStp | kTxNack));
        ifg_ = 0;
        ie_ = 0;
        txbuf_full_ = rxbuf_full_ = start_after_stop_ = false;
        if (addressed_ != nullptr) addressed_->stop();
        addressed_ = nullptr;
        state_ = State::Idle;
        update_irq();
        return;
    }
    if (was_reset) {
        // Released from reset: the transmitter is empty.
        ifg_ = static_cast<uint16_t>(ifg_ | kTxIfg0);
    }
    // Edges are measured against the kept bits, so rewriting a start or stop bit that is still set
    // requests nothing new.
    const bool new_start = (value & kTxStt) && !(before & kTxStt);
    const bool new_stop = (value & kTxStp) && !(before & kTxStp);
    if ((value & kModeMask) != kModeI2c || !(value & kMst)) {
        if (new_start) log("%s: start requested outside I2C master mode (CTLW0 0x%04x)", name().c_str(), value);
        update_irq();
        return;
    }
    if (new_start) {
        // After a pending stop the start is deferred to stop_done; on an idle bus it is a fresh
        // start; with the clock held it is a repeated start at once.
        if ((before & kTxStp) && state_ != State::Idle) {
            log_repeating(name(), "start requested while a stop is still pending; it follows the stop");
            start_after_stop_ = true;
        } else if (state_ == State::Idle) {
            begin_start(false);
        } else if (state_ == State::WaitingForData || state_ == State::WaitingForRead || state_ == State::Held) {
            begin_start(true);
        }
        // While the address or a byte is on the wire, the repeated start follows it (after_byte).
    }
    if (new_stop) {
        // A stop on an idle bus just clears the bit, with nothing on the wire.
        if (state_ == State::Idle) {
            ctlw0_ = static_cast<uint16_t>(ctlw0_ & ~kTxStp);
        } else if (state_ == State::WaitingForData || state_ == State::WaitingForRead || state_ == State::Held) {
            begin_stop();
        }
        // While the address or a byte is on the wire, the stop follows it (after_byte).
    }
    update_irq();
}

void EusciBI2c::update_irq() { cpu_set_irq_line(irq(), (ifg_ & ie_) != 0); }

uint16_t& EusciBI2c::field(uint32_t offset)
{
    switch (offset) {
    case CTLW0: return ctlw0_;
    case CTLW1: return ctlw1_;
    case BRW: return brw_;
    case TBCNT: return tbcnt_;
    case ADDMASK: return addmask_;
    case I2CSA: return i2csa_;
    case IE: return ie_;
    case IFG: return ifg_;
    // I2COA0 to I2COA3 sit two bytes apart, so (offset − 0x14) / 2 gives 0 to 3.
    default: return oa_[(offset - I2COA0) / 2];   // I2COA0..I2COA3
    }
}

uint32_t EusciBI2c::read_plain(const Register& r, uint32_t) { return field(r.offset); }
void EusciBI2c::write_plain(const Register& r, uint32_t v, uint32_t) { field(r.offset) = static_cast<uint16_t>(v); }

uint32_t EusciBI2c::read_status(const Register&, uint32_t)
{
    // BBUSY is set for any non-idle state, and the byte counter's low eight bits go in the high
    // byte; three bytes into a busy transfer this reads 0x0310.
    return static_cast<uint32_t>((state_ != State::Idle ? kBbusy : 0u) | ((byte_count_ & 0xFFu) << 8));
}

uint32_t EusciBI2c::read_receive(const Register&, uint32_t)
{
    // Reading frees the buffer and clears RXIFG0, and a clock held for this read starts the next
    // byte. Reading an empty buffer returns the last byte again.
    const uint8_t value = rxbuf_;
    rxbuf_full_ = false;
    ifg_ = static_cast<uint16_t>(ifg_ & ~kRxIfg0);
    if (state_ == State::WaitingForRead) begin_receive();
    update_irq();
    return value;
}

uint32_t EusciBI2c::read_transmit(const Register&, uint32_t) { return txbuf_; }

uint32_t EusciBI2c::read_vector(const Register&, uint32_t)
{
    // The first enabled pending flag in kVectors order is cleared and its value returned, TXIFG0
    // included. With NACKIFG and TXIFG0 both pending and enabled, 0x04 comes back first.
    for (const VectorEntry& v : kVectors) {
        if (ifg_ & ie_ & v.flag) {
            ifg_ = static_cast<uint16_t>(ifg_ & ~v.flag);
            update_irq();
            return v.value;
        }
    }
    return 0;
}

void EusciBI2c::write_control_0(const Register&, uint32_t v, uint32_t) { control_written(static_cast<uint16_t>(v)); }

// CTLW1 and BRW are meant to be set while the module is held in reset.
void EusciBI2c::write_set_up(const Register& r, uint32_t value, uint32_t)
{
    const auto v = static_cast<uint16_t>(value);
    // A write outside reset is logged but still stored. bit_cycles reads BRW at each phase, so a
    // new rate applies from the next phase.
    if ((ctlw0_ & kSwrst) == 0) {
        if (r.offset == CTLW1) {
            log("%s: CTLW1 written outside reset (0x%04x)", name().c_str(), v);
        } else {
            log("%s: bit-rate divisor written outside reset (%u)", name().c_str(), v);
        }
    }
    field(r.offset) = v;
}

void EusciBI2c::write_transmit(const Register&, uint32_t value, uint32_t)
{
    const auto v = static_cast<uint16_t>(value);
    if (ctlw0_ & kSwrst) {
        log("%s: byte 0x%02x written while the module is held in reset", name().c_str(), v & 0xFFu);
        return;
    }
    // An overwritten byte is lost; if the clock is held for data, the new byte goes out at once.
    if (txbuf_full_) log("%s: byte 0x%02x written before the transmitter took the last one", name().c_str(), v & 0xFFu);
    txbuf_ = static_cast<uint8_t>(v);
    txbuf_full_ = true;
    ifg_ = static_cast<uint16_t>(ifg_ & ~kTxIfg0);
    if (state_ == State::WaitingForData) begin_transmit();
    update_irq();
}

void EusciBI2c::write_target_address(const Register&, uint32_t value, uint32_t)
{
    const auto v = static_cast<uint16_t>(value);
    if ((ctlw0_ & kTxStp) && state_ != State::Idle) {
        log_repeating(name(), "slave address 0x%02x written while a stop is still pending", v & 0x3FFu);
    }
    // Ten bits are kept but only the low seven address a target. The address is read again when
    // the address phase ends.
    i2csa_ = static_cast<uint16_t>(v & 0x3FFu);
}

void EusciBI2c::write_interrupt_register(const Register& r, uint32_t v, uint32_t)
{
    // The value is stored as written, so firmware can raise an interrupt by setting an enabled
    // flag.
    field(r.offset) = static_cast<uint16_t>(v);
    update_irq();
}

} // namespace sim
