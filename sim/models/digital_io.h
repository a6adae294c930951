// Digital I/O ports P1 to P10 and PJ: direction, output, resistor, drive
// strength, function select and pin-interrupt registers, kept per port.
// Ports pair into 16-bit banks (P1/P2 at 0x40004C00, ... P9/P10, PJ at
// 0x40004D20); an odd port is the bank's low byte.
//
// Pin interrupts: a change of a pin's level sets its IFG bit when the edge is
// the one IES selects (0 rising, 1 falling), whether or not IE is set. Ports 1
// to 6 have an interrupt line each (PORT1..PORT6), raised while IFG & IE is
// not 0; reading a port's IV returns the highest-priority flag (pin 0 first)
// as 2 * (pin + 1) and clears it. P7 to P10 and PJ have no interrupt line.
//
// Parts wired to a pin (a chip select, a reset line, an LED) hear it through
// a callback the board assembly wires (on_drive): the port knows nothing of
// what hangs on its pins.
//
// Every port register is a byte; an access of 16 or 32 bits takes the bytes
// from its offset on (P1OUT and P2OUT together, say).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "models/register_table.h"

namespace sim {

// What a pin does to the line wired to it: nothing (an input, or a pin given
// to a peripheral function), or drive it low or high as a port output.
enum class PinDrive : uint8_t { Released, Low, High };

class DigitalIo : public RegisterTable<DigitalIo> {
public:
    enum PortRegister : uint32_t { IN = 0x00, OUT = 0x02, DIR = 0x04, REN = 0x06, DS = 0x08, SEL0 = 0x0A,
                                   SEL1 = 0x0C, IV_LOW = 0x0E, SELC = 0x16, IES = 0x18, IE = 0x1A, IFG = 0x1C,
                                   IV_HIGH = 0x1E };
    static constexpr uint32_t kPortJ = 11;

    explicit DigitalIo(const Placement& place);
    void reset() override;
    // The port (1..10, or kPortJ) and byte register of an offset of the
    // block; false where the block has no register.
    static constexpr bool locate(uint32_t offset, uint32_t& port, uint32_t& reg);

    // A port's 8-bit register (port 1..10, or kPortJ).
    uint8_t reg(uint32_t port, PortRegister r) const;
    // Level driven onto a pin from outside the chip (a button, a line).
    void set_input(uint32_t port, uint32_t pin, bool level);
    // The level a pin shows in the port's IN register.
    bool pin_level(uint32_t port, uint32_t pin) const;
    // How a pin drives its line now.
    PinDrive drive(uint32_t port, uint32_t pin) const;
    // Wires a part to a pin: `wire` is called whenever the pin's drive
    // changes. At power-on every pin is released, and no call is made.
    void on_drive(uint32_t port, uint32_t pin, std::function<void(PinDrive)> wire);

private:
    // Five banks of two ports (eleven byte registers and the two bytes of IV
    // each), then PJ's 13 registers.
    static constexpr size_t kRegisterCount = 5 * 2 * 13 + 13;
    static constexpr std::array<Register, kRegisterCount> register_table();
    static const std::array<Register, kRegisterCount> kRegisters;
    uint32_t read_bytes(const Register& first, uint32_t size);
    void write_bytes(const Register& first, uint32_t value, uint32_t size);

    static constexpr uint32_t kPorts = 12;   // index 1..10 and 11 for PJ
    struct Port {
        std::array<uint8_t, 0x20> regs{};
        uint8_t external = 0xFF;   // what drives the pins from outside
        uint8_t level = 0xFF;      // the pins' levels as last seen, for edge detection
    };
    uint8_t read_byte(uint32_t port, uint32_t reg);
    void write_byte(uint32_t port, uint32_t reg, uint8_t value);
    uint8_t input_levels(const Port& p) const;
    void detect_edges(uint32_t port);
    uint8_t take_vector(uint32_t port);
    void update_irq();
    void follow_wires(uint32_t port);
    struct Wire {
        uint32_t port;
        uint32_t pin;
        std::function<void(PinDrive)> wire;
        PinDrive last = PinDrive::Released;
    };
    std::array<Port, kPorts> ports_{};
    std::vector<Wire> wires_;
};

} // namespace sim
