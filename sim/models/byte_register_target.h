// An I2C part whose registers are 8 bits wide (the LP3943, BMI160 and
// BME280): the first byte after a write start is the register number; the
// bytes after it are written to the register it names, and a read gives
// registers from the one it names. How the number moves on after each byte
// is the part's own (next_register); some parts take the bytes of a write
// as (register, value) pairs instead of a burst (WriteSequence::Pairs).
#pragma once
#include <cstdint>

#include "i2c_target.h"

namespace sim {

class ByteRegisterTarget : public I2cTarget {
public:
    uint8_t address() const override { return address_; }
    bool start(bool read) override;
    bool write(uint8_t value) override;
    uint8_t read() override;
    void stop() override {}

protected:
    enum class WriteSequence : uint8_t { Burst, Pairs };
    ByteRegisterTarget(uint8_t address, WriteSequence sequence) : address_(address), sequence_(sequence) {}
    // Back to the state after power-on: register number 0, no transfer.
    void reset_transfer() { pointer_ = 0; expecting_pointer_ = false; }
    uint8_t pointer() const { return pointer_; }

    // Whether the part acknowledges a start with its address; `read` is the direction.
    virtual bool started(bool /*read*/) { return true; }
    // The register a register-number byte selects (parts may take flags from it).
    virtual uint8_t select_register(uint8_t number) { return number; }
    virtual void write_register(uint8_t reg, uint8_t value) = 0;
    virtual uint8_t read_register(uint8_t reg) = 0;
    // The register the next byte goes to after an access of `reg`.
    virtual uint8_t next_register(uint8_t reg) const { return static_cast<uint8_t>(reg + 1); }

private:
    uint8_t address_;
    WriteSequence sequence_;
    uint8_t pointer_ = 0;
    bool expecting_pointer_ = false;
};

} // namespace sim
