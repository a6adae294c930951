// eUSCI_B in I2C master mode, at register level, with the targets on its bus.
//
// Modelled: 7-bit addressing, master transmitter and receiver, start, repeated
// start and stop with their timing at the configured bit rate (SMCLK / BRW),
// clock stretching while the transmit buffer is empty or the receive buffer
// full, the byte counter with automatic stop, the flags (RXIFG0, TXIFG0,
// STPIFG, NACKIFG, BCNTIFG), IE, IV and the interrupt line from IFG & IE.
// TXIFG0 is set when a start goes out and whenever the transmit buffer's byte
// moves to the shift register; a target that does not acknowledge its address
// or a byte sets NACKIFG and the master holds the bus, sending nothing more,
// until the firmware asks for a stop or a start. A new start clears STPIFG.
// A repeated start requested while a byte is on the wire follows that byte
// even when the byte reaches the counter's threshold (the counter restarts
// with the start): a one-byte register read writes its register number and
// reads its byte, as the sensor drivers rely on.
//
// Misuse the chip would not accept is reported in the log: a start or a
// slave-address write while a stop is still pending (the start is then made
// after the stop), a byte written before the buffer was free, settings changed
// outside reset. Slave mode, multi-master and 10-bit addresses are not modelled.
//
// Every condition and byte on the wire is kept for tests (wire_text()).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "models/register_table.h"
#include "i2c_target.h"
#include "virtual_cpu.h"

namespace sim {

class EusciBI2c : public RegisterTable<EusciBI2c> {
public:
    explicit EusciBI2c(const Placement& place);
    void reset() override;

    void attach(I2cTarget* target) { targets_.push_back(target); }
    void set_clock_source(uint32_t (*hz)(uint32_t ssel)) { clock_hz_ = hz; }

    // What went over the wire: "S62W" a start with address 0x62 for writing,
    // "Sr" a repeated start, "16" a byte, "!" after an item that was not
    // acknowledged, "P" a stop; items separated by one space.
    const std::string& wire_text() const { return wire_; }
    void clear_wire_text() { wire_.clear(); }
    bool bus_busy() const { return state_ != State::Idle; }

private:
    enum Offset : uint32_t { CTLW0 = 0x00, CTLW1 = 0x02, BRW = 0x06, STATW = 0x08, TBCNT = 0x0A, RXBUF = 0x0C,
                             TXBUF = 0x0E, I2COA0 = 0x14, I2COA1 = 0x16, I2COA2 = 0x18, I2COA3 = 0x1A,
                             ADDRX = 0x1C, ADDMASK = 0x1E, I2CSA = 0x20, IE = 0x2A, IFG = 0x2C, IV = 0x2E };
    static const Register kRegisters[17];
    // The member that keeps a plain register.
    uint16_t& field(uint32_t offset);
    uint32_t read_plain(const Register& r, uint32_t size);
    uint32_t read_status(const Register& r, uint32_t size);
    uint32_t read_receive(const Register& r, uint32_t size);
    uint32_t read_transmit(const Register& r, uint32_t size);
    uint32_t read_vector(const Register& r, uint32_t size);
    void write_plain(const Register& r, uint32_t value, uint32_t size);
    void write_control_0(const Register& r, uint32_t value, uint32_t size);
    void write_set_up(const Register& r, uint32_t value, uint32_t size);
    void write_transmit(const Register& r, uint32_t value, uint32_t size);
    void write_target_address(const Register& r, uint32_t value, uint32_t size);
    void write_interrupt_register(const Register& r, uint32_t value, uint32_t size);
    enum class State : uint8_t {
        Idle,            // bus free
        Addressing,      // start and address byte on the wire
        Transmitting,    // a data byte on the wire
        WaitingForData,  // clock held low: nothing to send yet
        Receiving,       // a data byte coming in
        WaitingForRead,  // clock held low: the receive buffer is still full
        Held,            // after a not-acknowledge: waiting for a stop or start
        Stopping,        // stop condition on the wire
    };

    uint64_t bit_cycles() const;
    void begin_start(bool repeated);
    void begin_stop();
    void begin_transmit();
    void begin_receive();
    void step_done();
    void address_done();
    void byte_sent();
    void byte_received();
    void stop_done();
    void after_byte();
    bool count_reached() const;
    void note(const std::string& item);
    void control_written(uint16_t value);
    void update_irq();

    std::vector<I2cTarget*> targets_;
    I2cTarget* addressed_ = nullptr;
    uint16_t ctlw0_ = 0, ctlw1_ = 0, brw_ = 0, tbcnt_ = 0, i2csa_ = 0, ie_ = 0, ifg_ = 0;
    uint16_t oa_[4] = {}, addmask_ = 0;
    uint8_t txbuf_ = 0, rxbuf_ = 0, shift_ = 0;
    bool txbuf_full_ = false;
    bool rxbuf_full_ = false;
    bool reading_ = false;
    bool start_after_stop_ = false;
    uint32_t byte_count_ = 0;
    State state_ = State::Idle;
    uint32_t (*clock_hz_)(uint32_t ssel) = nullptr;
    std::string wire_;
    Timer step_;
};

} // namespace sim
