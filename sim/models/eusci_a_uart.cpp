#include "eusci_a_uart.h"

#include "sim_log.h"

namespace sim {

namespace {
constexpr uint16_t kSwrst = 0x0001, kSsel = 0x00C0, kSync = 0x0100, kMode = 0x0600, kSpb = 0x0800, k7Bit = 0x1000,
                   kPen = 0x8000;
constexpr uint16_t kOs16 = 0x0001;
constexpr uint16_t kTxIfg = 0x02, kTxCptIfg = 0x08;
constexpr uint16_t kBusy = 0x0001;
} // namespace

EusciAUart::EusciAUart(std::string name, uint32_t base, uint32_t irq)
    : Peripheral(std::move(name), base, 0x20), irq_(irq), frame_done_([this] { frame_sent(); })
{
}

void EusciAUart::reset()
{
    frame_done_.cancel();
    ctlw0_ = kSwrst;
    ctlw1_ = 0x0003;
    brw_ = mctlw_ = abctl_ = irctl_ = ie_ = 0;
    ifg_ = kTxIfg;   // the transmitter is empty while held in reset
    txbuf_ = 0;
    txbuf_full_ = shifting_ = false;
    update_irq();
}

uint64_t EusciAUart::frame_ns() const
{
    const uint32_t hz = clock_hz_ != nullptr ? clock_hz_((ctlw0_ & kSsel) >> 6) : 12000000u;
    // Clocks per bit: 16 x BRW + BRF sixteenths with oversampling, BRW without
    // (the second-stage modulation only spreads the fraction over the bits).
    const uint64_t sixteenths = (mctlw_ & kOs16) ? 16u * 16u * brw_ + 16u * ((mctlw_ >> 4) & 0xFu) : 16u * brw_;
    const uint32_t bits = 1 + ((ctlw0_ & k7Bit) ? 7 : 8) + ((ctlw0_ & kPen) ? 1 : 0) + ((ctlw0_ & kSpb) ? 2 : 1);
    return bits * sixteenths * 1000000000u / (16u * uint64_t{hz == 0 ? 1 : hz});
}

void EusciAUart::load_shift_register()
{
    shift_ = static_cast<uint8_t>(txbuf_);
    txbuf_full_ = false;
    shifting_ = true;
    ifg_ |= kTxIfg;
    frame_done_.arm_in(cpu_cycles_for_ns(frame_ns()));
}

void EusciAUart::frame_sent()
{
    shifting_ = false;
    if (sink_) sink_(shift_);
    if (txbuf_full_) {
        load_shift_register();
    } else {
        ifg_ |= kTxCptIfg;
    }
    update_irq();
}

void EusciAUart::update_irq() { cpu_set_irq_line(irq_, (ifg_ & ie_ & 0x0Fu) != 0); }

uint32_t EusciAUart::read(uint32_t offset, uint32_t)
{
    switch (offset) {
    case CTLW0: return ctlw0_;
    case CTLW1: return ctlw1_;
    case BRW: return brw_;
    case MCTLW: return mctlw_;
    case STATW: return shifting_ || txbuf_full_ ? kBusy : 0u;
    case RXBUF: return 0;
    case TXBUF: return txbuf_;
    case ABCTL: return abctl_;
    case IRCTL: return irctl_;
    case IE: return ie_;
    case IFG: return ifg_;
    case IV:
        for (uint16_t bit = 0; bit < 4; ++bit) {
            if (ifg_ & ie_ & (1u << bit)) {
                if (bit != 1) ifg_ = static_cast<uint16_t>(ifg_ & ~(1u << bit));  // TXIFG stays until TXBUF is written
                update_irq();
                return 2u * (bit + 1u);
            }
        }
        return 0;
    default: unknown_register("read", offset);
    }
}

void EusciAUart::write(uint32_t offset, uint32_t value, uint32_t)
{
    const auto v = static_cast<uint16_t>(value);
    const bool in_reset = (ctlw0_ & kSwrst) != 0;
    switch (offset) {
    case CTLW0:
        if (!in_reset && (v & kSwrst) == 0 && ((v ^ ctlw0_) & ~0x001Fu) != 0) {
            log("%s: frame or clock settings changed without holding the port in reset (CTLW0 0x%04x)", name().c_str(), v);
        }
        if ((v & (kSync | kMode)) != 0) log("%s: only plain UART mode is modelled (CTLW0 0x%04x)", name().c_str(), v);
        ctlw0_ = v;
        if (v & kSwrst) {
            frame_done_.cancel();
            txbuf_full_ = shifting_ = false;
            ifg_ = kTxIfg;
            ie_ = 0;
        }
        update_irq();
        break;
    case CTLW1: ctlw1_ = v; break;
    case BRW: brw_ = v; break;
    case MCTLW: mctlw_ = v; break;
    case ABCTL: abctl_ = v; break;
    case IRCTL: irctl_ = v; break;
    case TXBUF:
        if (in_reset) {
            log("%s: byte 0x%02x written while the port is held in reset; not sent", name().c_str(), v & 0xFFu);
            break;
        }
        if (txbuf_full_) log("%s: byte 0x%02x written before the transmitter could take it; the previous byte is lost",
                             name().c_str(), v & 0xFFu);
        txbuf_ = v & 0xFFu;
        txbuf_full_ = true;
        ifg_ = static_cast<uint16_t>(ifg_ & ~(kTxIfg | kTxCptIfg));
        if (!shifting_) load_shift_register();
        update_irq();
        break;
    case IE: ie_ = v; update_irq(); break;
    case IFG: ifg_ = v; update_irq(); break;
    case STATW: case RXBUF: case IV: break;
    default: unknown_register("wrote", offset);
    }
}

} // namespace sim
