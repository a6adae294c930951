#include "digital_io.h"

#include "sim_log.h"

namespace sim {

namespace {
constexpr uint32_t kBankSize = 0x20;
constexpr uint32_t kPortJOffset = 0x120;   // PJ's block within this model
constexpr bool known_register(uint32_t reg)
{
    switch (reg & ~1u) {
    case DigitalIo::IN: case DigitalIo::OUT: case DigitalIo::DIR: case DigitalIo::REN: case DigitalIo::DS:
    case DigitalIo::SEL0: case DigitalIo::SEL1: case DigitalIo::IV_LOW: case DigitalIo::SELC:
    case DigitalIo::IES: case DigitalIo::IE: case DigitalIo::IFG: case DigitalIo::IV_HIGH:
        return true;
    default:
        return false;
    }
}
} // namespace

DigitalIo::DigitalIo() : Peripheral("DIO", 0x40004C00u, 0x140) {}

void DigitalIo::reset()
{
    for (Port& p : ports_) {
        p.regs.fill(0);
        p.external = 0xFF;
    }
    leds_ = 0;
    led_changes_ = 0;
}

bool DigitalIo::onboard_led(uint32_t port, uint32_t pin) const
{
    const Port& p = ports_.at(port);
    const uint8_t bit = static_cast<uint8_t>(1u << pin);
    const bool gpio = ((p.regs[SEL0] | p.regs[SEL1]) & bit) == 0;
    return gpio && (p.regs[DIR] & bit) && (p.regs[OUT] & bit);
}

void DigitalIo::note_onboard_leds()
{
    static const char* const kNames[] = {"LED1 red (P1.0)", "LED2 red (P2.0)", "LED2 green (P2.1)",
                                         "LED2 blue (P2.2)"};
    uint8_t now = onboard_led(1, 0) ? 1u : 0u;
    for (uint32_t pin = 0; pin < 3; ++pin) {
        if (onboard_led(2, pin)) now = static_cast<uint8_t>(now | (2u << pin));
    }
    const uint8_t changed = now ^ leds_;
    for (uint32_t i = 0; i < 4; ++i) {
        if (changed & (1u << i)) {
            ++led_changes_;
            log("%s %s", kNames[i], (now & (1u << i)) ? "on" : "off");
        }
    }
    leds_ = now;
}

bool DigitalIo::locate(uint32_t offset, uint32_t& port, uint32_t& reg) const
{
    if (offset >= kPortJOffset) {
        port = kPortJ;
        reg = (offset - kPortJOffset) & ~1u;
        // PJ is a 16-bit bank on its own: only its low byte exists.
        return (offset & 1u) == 0 && known_register(reg);
    }
    const uint32_t bank = offset / kBankSize;
    const uint32_t within = offset % kBankSize;
    if (bank > 4) return false;
    if (within == IV_LOW || within == IV_LOW + 1) {
        port = bank * 2 + 1;
        reg = IV_LOW;
        return true;
    }
    if (within == IV_HIGH || within == IV_HIGH + 1) {
        port = bank * 2 + 2;
        reg = IV_LOW;
        return true;
    }
    port = bank * 2 + 1 + (within & 1u);
    reg = within & ~1u;
    return known_register(reg);
}

uint8_t DigitalIo::reg(uint32_t port, Register r) const { return ports_.at(port).regs.at(r); }

void DigitalIo::set_input(uint32_t port, uint32_t pin, bool level)
{
    Port& p = ports_.at(port);
    p.external = static_cast<uint8_t>(level ? (p.external | (1u << pin)) : (p.external & ~(1u << pin)));
}

uint8_t DigitalIo::read_byte(uint32_t port, uint32_t r)
{
    Port& p = ports_[port];
    if (r == IN) {
        const uint8_t dir = p.regs[DIR];
        return static_cast<uint8_t>((p.regs[OUT] & dir) | (p.external & ~dir));
    }
    if (r == IV_LOW) return 0;
    if (r == SELC) return 0;
    return p.regs[r];
}

void DigitalIo::write_byte(uint32_t port, uint32_t r, uint8_t value)
{
    Port& p = ports_[port];
    switch (r) {
    case IN: case IV_LOW: return;
    case SELC:
        p.regs[SEL0] ^= value;
        p.regs[SEL1] ^= value;
        return;
    default: p.regs[r] = value;
    }
    if (port <= 2) note_onboard_leds();
}

uint32_t DigitalIo::read(uint32_t offset, uint32_t size)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < size; ++i) {
        uint32_t port = 0, r = 0;
        if (!locate(offset + i, port, r)) unknown_register("read", offset + i);
        value |= uint32_t{read_byte(port, r)} << (8 * i);
    }
    return value;
}

void DigitalIo::write(uint32_t offset, uint32_t value, uint32_t size)
{
    for (uint32_t i = 0; i < size; ++i) {
        uint32_t port = 0, r = 0;
        if (!locate(offset + i, port, r)) unknown_register("wrote", offset + i);
        write_byte(port, r, static_cast<uint8_t>(value >> (8 * i)));
    }
}

} // namespace sim
