/*
 * Transmit-only UART: writing TXBUF either starts a frame at once or leaves the byte waiting in
 * the buffer, and one timer (frame_done_) marks the end of each frame. At that point frame_sent
 * hands the byte to the sink and loads any byte that is waiting. Register values live in the table
 * and are reached through reg() and set(), while txbuf_full_ and shifting_ track the buffer and
 * the shift register. Every path that changes IFG or IE ends in update_irq, so the interrupt line
 * follows them.
 */
#include "eusci_a_uart.h"

#include "sim_log.h"

namespace sim {

namespace {
constexpr uint16_t kSwrst = 0x0001, kSsel = 0x00C0, kSync = 0x0100, kMode = 0x0600, kSpb = 0x0800, k7Bit = 0x1000,
                   kPen = 0x8000;
constexpr uint16_t kOs16 = 0x0001;
constexpr uint16_t kTxIfg = 0x02, kTxCptIfg = 0x08;
constexpr uint16_t kBusy = 0x0001;
constexpr uint32_t kWide = 0xFFFF0000u;   // 16-bit registers
} // namespace

// The transmitter is empty while held in reset: TXIFG is set.
const EusciAUart::Register EusciAUart::kRegisters[12] = {
    {CTLW0, "UCAxCTLW0", kSwrst, Access::ReadWrite, kWide, nullptr, &EusciAUart::write_control_0},
    {CTLW1, "UCAxCTLW1", 0x0003, Access::ReadWrite, kWide, nullptr, nullptr},
    {BRW, "UCAxBRW", 0, Access::ReadWrite, kWide, nullptr, nullptr},
    {MCTLW, "UCAxMCTLW", 0, Access::ReadWrite, kWide, nullptr, nullptr},
    {STATW, "UCAxSTATW", 0, Access::ReadWrite, kWide, &EusciAUart::read_status, &EusciAUart::write_status},
    {RXBUF, "UCAxRXBUF", 0, Access::ReadOnly, 0, nullptr, nullptr},
    {TXBUF, "UCAxTXBUF", 0, Access::ReadWrite, kWide, nullptr, &EusciAUart::write_transmit},
    {ABCTL, "UCAxABCTL", 0, Access::ReadWrite, kWide, nullptr, nullptr},
    {IRCTL, "UCAxIRCTL", 0, Access::ReadWrite, kWide, nullptr, nullptr},
    {IE, "UCAxIE", 0, Access::ReadWrite, kWide, nullptr, &EusciAUart::write_interrupt_register},
    {IFG, "UCAxIFG", kTxIfg, Access::ReadWrite, kWide, nullptr, &EusciAUart::write_interrupt_register},
    {IV, "UCAxIV", 0, Access::ReadOnly, 0, &EusciAUart::read_vector, nullptr},
};

EusciAUart::EusciAUart(const Placement& place)
    : RegisterTable(place, kRegisters), frame_done_([this] { frame_sent(); })
{
}

// The pending frame is cancelled first so it cannot finish and reach the sink after the registers
// are restored.
void EusciAUart::reset()
{
    frame_done_.cancel();
    reset_registers();
    txbuf_full_ = shifting_ = false;
    update_irq();
}

uint64_t EusciAUart::frame_ns() const
{
    const uint16_t ctlw0 = reg(CTLW0), brw = reg(BRW), mctlw = reg(MCTLW);
    // SSEL (bits 6-7) picks the clock asked of the callback; with no callback the rate is taken as
    // 12 MHz.
    const uint32_t hz = clock_hz_ != nullptr ? clock_hz_((ctlw0 & kSsel) >> 6) : 12000000u;
    // Clocks per bit: 16 x BRW + BRF sixteenths with oversampling, BRW without
    // (the second-stage modulation only spreads the fraction over the bits).
    const uint64_t sixteenths = (mctlw & kOs16) ? 16u * 16u * brw + 16u * ((mctlw >> 4) & 0xFu) : 16u * brw;
    const uint32_t bits = 1 + ((ctlw0 & k7Bit) ? 7 : 8) + ((ctlw0 & kPen) ? 1 : 0) + ((ctlw0 & kSpb) ? 2 : 1);
    // Worked: 8N1 at 12 MHz with OS16 set, BRW 6 and BRF 8 gives 256·6 + 16·8 = 1664 sixteenths
    // (104 clocks per bit) and 10 × 1664 × 10^9 / (16 × 12,000,000) = 86,666 ns after truncation.
    // A zero rate counts as 1 Hz.
    return bits * sixteenths * 1000000000u / (16u * uint64_t{hz == 0 ? 1 : hz});
}

// TXIFG rises as soon as the byte leaves TXBUF, so firmware can queue the next byte while this one
// is on the line. The frame length uses the settings at this moment.
void EusciAUart::load_shift_register()
{
    shift_ = static_cast<uint8_t>(reg(TXBUF));
    txbuf_full_ = false;
    shifting_ = true;
    set(IFG, reg(IFG) | kTxIfg);
    frame_done_.arm_in(cpu_cycles_for_ns(frame_ns()));
}

// TXCPTIFG is set only when no byte is waiting, so back-to-back bytes go out without a gap and
// without a completion flag between them.
void EusciAUart::frame_sent()
{
    shifting_ = false;
    if (sink_) sink_(shift_);
    if (txbuf_full_) {
        load_shift_register();
    } else {
        set(IFG, reg(IFG) | kTxCptIfg);
    }
    update_irq();
}

void EusciAUart::update_irq() { cpu_set_irq_line(irq(), (reg(IFG) & reg(IE) & 0x0Fu) != 0); }

uint32_t EusciAUart::read_status(const Register&, uint32_t) { return shifting_ || txbuf_full_ ? kBusy : 0u; }

// Listen mode (UCLISTEN) and the error flags have nothing to act on: no byte is received.
void EusciAUart::write_status(const Register&, uint32_t, uint32_t) {}

// The lowest pending and enabled bit wins, giving 2 × (bit + 1). With IFG 0x0A and IE 0x0A, bit 1
// gives 4 and TXIFG stays set; with IE 0x08 alone, bit 3 gives 8 and TXCPTIFG is cleared.
uint32_t EusciAUart::read_vector(const Register&, uint32_t)
{
    for (uint16_t bit = 0; bit < 4; ++bit) {
        if (reg(IFG) & reg(IE) & (1u << bit)) {
            if (bit != 1) set(IFG, static_cast<uint16_t>(reg(IFG) & ~(1u << bit)));  // TXIFG stays until TXBUF is written
            update_irq();
            return 2u * (bit + 1u);
        }
    }
    return 0;
}

void EusciAUart::write_control_0(const Register&, uint32_t value, uint32_t)
{
    const auto v = static_cast<uint16_t>(value);
    const uint16_t ctlw0 = reg(CTLW0);
    const bool in_reset = (ctlw0 & kSwrst) != 0;
    if (!in_reset && (v & kSwrst) == 0 && ((v ^ ctlw0) & ~0x001Fu) != 0) {
        log("%s: frame or clock settings changed without holding the port in reset (CTLW0 0x%04x)", name().c_str(), v);
    }
    if ((v & (kSync | kMode)) != 0) log("%s: only plain UART mode is modelled (CTLW0 0x%04x)", name().c_str(), v);
    set(CTLW0, v);
    // Setting SWRST drops the byte in flight and any waiting one without reaching the sink, sets
    // IFG to TXIFG alone and clears IE; clearing SWRST changes nothing else.
    if (v & kSwrst) {
        frame_done_.cancel();
        txbuf_full_ = shifting_ = false;
        set(IFG, kTxIfg);
        set(IE, 0);
    }
    update_irq();
}

void EusciAUart::write_transmit(const Register&, uint32_t value, uint32_t)
{
    const auto v = static_cast<uint16_t>(value);
    if (reg(CTLW0) & kSwrst) {
        log("%s: byte 0x%02x written while the port is held in reset; not sent", name().c_str(), v & 0xFFu);
        return;
    }
    if (txbuf_full_) log("%s: byte 0x%02x written before the transmitter could take it; the previous byte is lost",
                         name().c_str(), v & 0xFFu);
    set(TXBUF, v & 0xFFu);
    txbuf_full_ = true;
    set(IFG, static_cast<uint16_t>(reg(IFG) & ~(kTxIfg | kTxCptIfg)));
    // With the shift register idle the byte moves on at once and TXIFG is set again, so after a
    // single write only TXCPTIFG stays cleared until the frame ends.
    if (!shifting_) load_shift_register();
    update_irq();
}

void EusciAUart::write_interrupt_register(const Register& r, uint32_t v, uint32_t)
{
    value(r) = static_cast<uint16_t>(v);
    update_irq();
}

} // namespace sim
