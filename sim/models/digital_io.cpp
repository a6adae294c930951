/*
 * Builds the I/O ports' register table at compile time from the bank layout. locate maps an offset
 * to a port and a byte register, make_names names each one, and every entry routes to read_bytes
 * and write_bytes. Those split an access into bytes for read_byte and write_byte, which keep each
 * port's registers. They recompute pin levels to flag edges, update the port interrupt lines and
 * call the wires of pins whose drive changed; set_input takes the same edge path.
 */
#include "digital_io.h"

#include "sim_log.h"
#include "virtual_cpu.h"

namespace sim {

namespace {
// Each bank spans 0x20 bytes holding two ports: the odd port's register sits at the even offset
// and the even port's at the odd offset.
constexpr uint32_t kBankSize = 0x20;
constexpr uint32_t kBanks = 5;             // P1/P2 ... P9/P10
constexpr uint32_t kPortJOffset = 0x120;   // PJ's block within this model
constexpr uint32_t kPortsWithInterrupts = 6;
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

constexpr const char* kind_name(uint32_t reg)
{
    switch (reg) {
    case DigitalIo::IN: return "IN";
    case DigitalIo::OUT: return "OUT";
    case DigitalIo::DIR: return "DIR";
    case DigitalIo::REN: return "REN";
    case DigitalIo::DS: return "DS";
    case DigitalIo::SEL0: return "SEL0";
    case DigitalIo::SEL1: return "SEL1";
    case DigitalIo::IV_LOW: return "IV";
    case DigitalIo::SELC: return "SELC";
    case DigitalIo::IES: return "IES";
    case DigitalIo::IE: return "IE";
    case DigitalIo::IFG: return "IFG";
    default: return "IV_HIGH";
    }
}

// "P<port><register>", for every offset of the block that has a register.
struct PortRegisterNames {
    // One entry per offset up to the end of PJ's block; zero-initialised, so every name ends in a
    // NUL.
    std::array<std::array<char, 12>, 0x140> text{};
};
} // namespace

// The bank layout: ports pair into 16-bit banks, an odd port in the low byte.
constexpr bool DigitalIo::locate(uint32_t offset, uint32_t& port, uint32_t& reg)
{
    if (offset >= kPortJOffset) {
        port = kPortJ;
        reg = (offset - kPortJOffset) & ~1u;
        // PJ is a 16-bit bank on its own: only its low byte exists.
        return (offset & 1u) == 0 && known_register(reg);
    }
    const uint32_t bank = offset / kBankSize;
    const uint32_t within = offset % kBankSize;
    // Offsets 0xA0 to 0x11F lie past the five banks and before PJ, so they have no register.
    if (bank >= kBanks) return false;
    // A bank's IV slots belong to different ports: 0x0E/0x0F to the odd port and 0x1E/0x1F to the
    // even one, both reported as IV_LOW. Example: 0x3E is bank 1, port 4.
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
    // Example: 0x23 is bank 1, byte 3, so port 4 and register 0x02 (OUT): P4OUT.
    port = bank * 2 + 1 + (within & 1u);
    reg = within & ~1u;
    return known_register(reg);
}

namespace {
constexpr PortRegisterNames make_names()
{
    PortRegisterNames names;
    for (uint32_t offset = 0; offset < names.text.size(); ++offset) {
        uint32_t port = 0, reg = 0;
        if (!DigitalIo::locate(offset, port, reg)) continue;
        std::array<char, 12>& name = names.text[offset];
        size_t at = 0;
        name[at++] = 'P';
        if (port == DigitalIo::kPortJ) {
            name[at++] = 'J';
        } else {
            if (port >= 10) name[at++] = '1';
            name[at++] = static_cast<char>('0' + port % 10);
        }
        for (const char* c = kind_name(reg); *c != 0; ++c) name[at++] = *c;
    }
    return names;
}
constexpr PortRegisterNames kNames = make_names();
} // namespace

constexpr std::array<DigitalIo::Register, DigitalIo::kRegisterCount> DigitalIo::register_table()
{
    std::array<Register, kRegisterCount> table{};
    size_t i = 0;
    // Entries come out in ascending offset order, one for every byte offset locate accepts, both
    // bytes of each IV included.
    for (uint32_t offset = 0; offset < kNames.text.size(); ++offset) {
        uint32_t port = 0, reg = 0;
        if (!locate(offset, port, reg)) continue;
        table.at(i++) = {offset, kNames.text[offset].data(), 0, Access::ReadWrite, 0, &DigitalIo::read_bytes,
                         &DigitalIo::write_bytes, kAnySize};
    }
    // Throwing during constant evaluation makes kRegisters fail to compile. Each bank has 22
    // non-IV bytes plus 4 IV bytes, and PJ has 13 registers: 5 * 26 + 13 = 143.
    if (i != kRegisterCount) throw "DigitalIo::kRegisterCount is not the number of registers the layout has";
    return table;
}

constexpr std::array<DigitalIo::Register, DigitalIo::kRegisterCount> DigitalIo::kRegisters = DigitalIo::register_table();

DigitalIo::DigitalIo(const Placement& place) : RegisterTable(place, kRegisters) {}

void DigitalIo::reset()
{
    for (Port& p : ports_) {
        p.regs.fill(0);
        // With DIR cleared, every pin reads its external level, 0xFF, and level starts equal to
        // it, so the reset itself flags no edge.
        p.external = 0xFF;
        p.level = input_levels(p);
    }
    for (Wire& w : wires_) w.last = PinDrive::Released;
    update_irq();
}

uint8_t DigitalIo::input_levels(const Port& p) const
{
    const uint8_t dir = p.regs[DIR];
    return static_cast<uint8_t>((p.regs[OUT] & dir) | (p.external & ~dir));
}

bool DigitalIo::pin_level(uint32_t port, uint32_t pin) const
{
    return (input_levels(ports_.at(port)) >> pin) & 1u;
}

void DigitalIo::detect_edges(uint32_t port)
{
    Port& p = ports_[port];
    const uint8_t now = input_levels(p);
    // Example: level 0b01 becoming 0b10 gives changed 0b11, rising 0b10 and falling 0b01; with IES
    // 0, only bit 1 is flagged.
    const uint8_t changed = now ^ p.level;
    const uint8_t rising = changed & now;
    const uint8_t falling = changed & p.level;
    p.level = now;
    const uint8_t ies = p.regs[IES];
    // Flags are only added here; IV reads, writes to IFG and reset clear them.
    p.regs[IFG] = static_cast<uint8_t>(p.regs[IFG] | (rising & ~ies) | (falling & ies));
    update_irq();
}

uint8_t DigitalIo::take_vector(uint32_t port)
{
    Port& p = ports_[port];
    // Lowest pin first: IFG 0b00100100 returns 6 for pin 2 and leaves pin 5's flag.
    for (uint8_t pin = 0; pin < 8; ++pin) {
        if (p.regs[IFG] & (1u << pin)) {
            p.regs[IFG] = static_cast<uint8_t>(p.regs[IFG] & ~(1u << pin));
            update_irq();
            return static_cast<uint8_t>(2 * (pin + 1));
        }
    }
    return 0;
}

void DigitalIo::update_irq()
{
    for (uint32_t port = 1; port <= kPortsWithInterrupts; ++port) {
        const Port& p = ports_[port];
        // Ports 1 to 6 use lines irq() to irq() + 5.
        cpu_set_irq_line(irq() + port - 1, (p.regs[IFG] & p.regs[IE]) != 0);
    }
}

PinDrive DigitalIo::drive(uint32_t port, uint32_t pin) const
{
    const Port& p = ports_.at(port);
    const uint8_t bit = static_cast<uint8_t>(1u << pin);
    // A pin given to a function through SEL0 or SEL1 is released whatever DIR and OUT hold.
    const bool gpio = ((p.regs[SEL0] | p.regs[SEL1]) & bit) == 0;
    if (!gpio || (p.regs[DIR] & bit) == 0) return PinDrive::Released;
    return (p.regs[OUT] & bit) ? PinDrive::High : PinDrive::Low;
}

void DigitalIo::on_drive(uint32_t port, uint32_t pin, std::function<void(PinDrive)> wire)
{
    // The current drive is recorded as last, so the wire is first called only on a later change.
    wires_.push_back({port, pin, std::move(wire), drive(port, pin)});
}

void DigitalIo::follow_wires(uint32_t port)
{
    for (Wire& w : wires_) {
        if (w.port != port) continue;
        const PinDrive now = drive(w.port, w.pin);
        if (now == w.last) continue;
        w.last = now;
        w.wire(now);
    }
}

uint8_t DigitalIo::reg(uint32_t port, PortRegister r) const { return ports_.at(port).regs.at(r); }

void DigitalIo::set_input(uint32_t port, uint32_t pin, bool level)
{
    Port& p = ports_.at(port);
    p.external = static_cast<uint8_t>(level ? (p.external | (1u << pin)) : (p.external & ~(1u << pin)));
    detect_edges(port);
}

uint8_t DigitalIo::read_byte(uint32_t port, uint32_t r)
{
    Port& p = ports_[port];
    if (r == IN) return input_levels(p);
    // Reading IV consumes the lowest flag; ports without an interrupt line read 0.
    if (r == IV_LOW) return port <= kPortsWithInterrupts ? take_vector(port) : 0;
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
        follow_wires(port);
        return;
    default: p.regs[r] = value;
    }
    if (r == IFG || r == IE) update_irq();
    // Changing OUT or DIR moves the levels of output pins, so firmware can flag its own edges.
    if (r == OUT || r == DIR) detect_edges(port);
    if (r == OUT || r == DIR || r == SEL0 || r == SEL1) follow_wires(port);
}

// An access of several bytes takes the byte registers from the first on.
uint32_t DigitalIo::read_bytes(const Register& first, uint32_t size)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < size; ++i) {
        const uint32_t offset = first.offset + i;
        uint32_t port = 0, r = 0;
        if (!locate(offset, port, r)) unknown_register("read", offset);
        // IV is one 16-bit register per port; only its low byte carries the
        // vector, and it is read (and a flag cleared) once per access.
        if (r == IV_LOW && (offset & 1u)) continue;
        // Example: a 16-bit read at 0x0E gives P1's vector in bits 0..7 and 0 in bits 8..15.
        value |= uint32_t{read_byte(port, r)} << (8 * i);
    }
    return value;
}

void DigitalIo::write_bytes(const Register& first, uint32_t value, uint32_t size)
{
    for (uint32_t i = 0; i < size; ++i) {
        const uint32_t offset = first.offset + i;
        uint32_t port = 0, r = 0;
        if (!locate(offset, port, r)) unknown_register("wrote", offset);
        write_byte(port, r, static_cast<uint8_t>(value >> (8 * i)));
    }
}

} // namespace sim
