// eUSCI_A in UART mode, transmit side: the baud-rate generator (with and
// without oversampling), the transmit buffer and shift register with real
// frame timing, TXIFG/TXCPTIFG, the interrupt line from IFG & IE. Every frame
// sent goes to a sink (the board's back channel). Reception is not modelled:
// nothing is ever received.
#pragma once
#include <cstdint>
#include <functional>

#include "models/register_table.h"
#include "virtual_cpu.h"

namespace sim {

class EusciAUart : public RegisterTable<EusciAUart> {
public:
    explicit EusciAUart(const Placement& place);
    void reset() override;

    void set_clock_source(uint32_t (*hz)(uint32_t ssel)) { clock_hz_ = hz; }
    // Receives every byte when its stop bit has gone out.
    void on_byte(std::function<void(uint8_t)> sink) { sink_ = std::move(sink); }
    // Length of one frame on the line at the current settings, in nanoseconds.
    uint64_t frame_ns() const;

private:
    enum Offset : uint32_t { CTLW0 = 0x00, CTLW1 = 0x02, BRW = 0x06, MCTLW = 0x08, STATW = 0x0A, RXBUF = 0x0C,
                             TXBUF = 0x0E, ABCTL = 0x10, IRCTL = 0x12, IE = 0x1A, IFG = 0x1C, IV = 0x1E };
    static const Register kRegisters[12];
    uint32_t read_status(const Register& r, uint32_t size);
    uint32_t read_vector(const Register& r, uint32_t size);
    void write_control_0(const Register& r, uint32_t value, uint32_t size);
    void write_status(const Register& r, uint32_t value, uint32_t size);
    void write_transmit(const Register& r, uint32_t value, uint32_t size);
    void write_interrupt_register(const Register& r, uint32_t value, uint32_t size);
    uint16_t reg(Offset offset) const { return static_cast<uint16_t>(value(at(offset))); }
    void set(Offset offset, uint16_t v) { value(at(offset)) = v; }
    void load_shift_register();
    void frame_sent();
    void update_irq();

    bool txbuf_full_ = false;
    bool shifting_ = false;
    uint8_t shift_ = 0;
    uint32_t (*clock_hz_)(uint32_t ssel) = nullptr;
    std::function<void(uint8_t)> sink_;
    Timer frame_done_;
};

} // namespace sim
