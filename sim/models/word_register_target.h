// An I2C part whose registers are 16 bits wide and travel most significant
// byte first (the OPT3001 and TMP007): the first byte after a write start is
// the register pointer, every two bytes after it are written to the register
// it points at; a read gives the pointed register's two bytes, over and over
// (the pointer does not advance).
#pragma once
#include <cstdint>

#include "i2c_target.h"

namespace sim {

class WordRegisterTarget : public I2cTarget {
public:
    uint8_t address() const override { return address_; }
    bool start(bool read) override;
    bool write(uint8_t value) override;
    uint8_t read() override;
    void stop() override {}
    uint8_t pointer() const { return pointer_; }

protected:
    explicit WordRegisterTarget(uint8_t address) : address_(address) {}
    void reset_pointer() { pointer_ = 0; byte_index_ = 0; expecting_pointer_ = false; }
    // A register's value for a read that starts now; false: the part has no such register.
    virtual bool read_word(uint8_t reg, uint16_t& value) = 0;
    // Both bytes of a value written to a register; false: no such register.
    virtual bool write_word(uint8_t reg, uint16_t value) = 0;
    virtual const char* part_name() const = 0;

private:
    uint8_t address_;
    uint8_t pointer_ = 0;
    bool expecting_pointer_ = false;
    uint8_t byte_index_ = 0;
    uint8_t high_byte_ = 0;
    uint16_t read_value_ = 0;
};

} // namespace sim
