// eUSCI_B in SPI master mode: the bit clock from SMCLK (or ACLK) divided by
// BRW, one byte shifted in and out at a time with the exact time eight bits
// take at that rate. The targets on the bus are chosen by their chip-select
// lines, which the firmware drives as ordinary port outputs; the board
// assembly wires each line to chip_select().
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "models/clock_system.h"
#include "models/register_table.h"
#include "models/spi_target.h"
#include "virtual_cpu.h"

namespace sim {

class EusciBSpi : public RegisterTable<EusciBSpi> {
public:
    struct Wiring {
        SpiTarget* target;
        const char* select_line;   // the chip select's name on the schematic, for the log
    };
    enum Offset : uint32_t { CTLW0 = 0x00, CTLW1 = 0x02, BRW = 0x06, STATW = 0x08, TBCNT = 0x0A, RXBUF = 0x0C,
                               TXBUF = 0x0E, I2COA0 = 0x14, ADDRX = 0x1C, I2CSA = 0x20, IE = 0x2A, IFG = 0x2C,
                               IV = 0x2E };

    EusciBSpi(const Placement& place, const ClockSystem& clock, std::vector<Wiring> targets);
    void reset() override;

    // A target's chip select went low (selected) or high.
    void chip_select(uint32_t target, bool selected);

    // The bit clock the port runs at now, in hertz (0 while held in reset).
    uint32_t bit_rate_hz() const;
    // Bytes exchanged with each target since power-on (index as wired).
    uint64_t bytes_to(uint32_t target) const { return wiring_state_.at(target).bytes; }
    uint64_t bytes_total() const { return bytes_total_; }
    // The bit rate of the last byte exchanged with a target.
    uint32_t last_bit_rate_to(uint32_t target) const { return wiring_state_.at(target).last_bit_rate_hz; }
    // How long the last byte took from the start of its shift to its reply, in nanoseconds.
    uint64_t last_byte_ns() const { return last_byte_ns_; }

private:
    struct TargetState {
        bool selected = false;
        uint64_t bytes = 0;
        uint32_t last_bit_rate_hz = 0;
        bool format_reported = false;
        int32_t format_accepted = -1;   // the CTLW0 format bits the part last took, -1 before any
    };
    static const Register kRegisters[8];
    uint32_t read_control_0(const Register& r, uint32_t size);
    uint32_t read_bit_rate(const Register& r, uint32_t size);
    uint32_t read_status(const Register& r, uint32_t size);
    uint32_t read_receive(const Register& r, uint32_t size);
    uint32_t read_transmit(const Register& r, uint32_t size);
    uint32_t read_enable(const Register& r, uint32_t size);
    uint32_t read_flags(const Register& r, uint32_t size);
    uint32_t read_vector(const Register& r, uint32_t size);
    void write_control_0(const Register& r, uint32_t value, uint32_t size);
    void write_bit_rate(const Register& r, uint32_t value, uint32_t size);
    void write_transmit(const Register& r, uint32_t value, uint32_t size);
    void write_enable(const Register& r, uint32_t value, uint32_t size);
    void write_flags(const Register& r, uint32_t value, uint32_t size);
    // The bit clock and the processor cycles a byte takes, with the clock
    // rates and divider they were worked out for.
    struct Rate {
        uint32_t source_hz = 0;   // 0: nothing worked out yet
        uint32_t mclk_hz = 0;
        uint16_t divider = 0;
        uint32_t bit_rate_hz = 0;
        uint64_t cycles_per_byte = 0;
    };
    void start_shift(uint8_t byte);
    void finish_shift();
    // Worked out afresh only when the source clock, MCLK or BRW has changed.
    const Rate& rate() const;
    void update_irq();

    const ClockSystem& clock_;
    std::vector<Wiring> wiring_;
    std::vector<TargetState> wiring_state_;
    uint16_t ctlw0_ = 0, brw_ = 0, rxbuf_ = 0, ie_ = 0, ifg_ = 0;
    bool busy_ = false;
    bool tx_pending_ = false;
    uint8_t tx_byte_ = 0;
    uint8_t shifting_ = 0;
    int32_t shifting_to_ = -1;   // the target selected when the byte started, or -1
    // The chip selects low now, and the last of them as wired (-1: none), kept by chip_select().
    int32_t selected_count_ = 0;
    int32_t highest_selected_ = -1;
    bool overrun_ = false;
    bool irq_high_ = true;   // the level last given to the interrupt line (high: give the next level in any case)
    uint64_t bytes_total_ = 0;
    uint64_t shift_started_ns_ = 0;
    uint64_t last_byte_ns_ = 0;
    mutable Rate rate_;
    Timer shift_done_;
};

} // namespace sim
