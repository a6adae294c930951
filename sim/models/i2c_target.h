// A chip on an I2C bus, as the bus master's model sees it: it answers its
// 7-bit address and takes or gives one byte at a time.
#pragma once
#include <cstdint>

namespace sim {

class I2cTarget {
public:
    virtual ~I2cTarget() = default;
    virtual uint8_t address() const = 0;
    // A start or repeated start with this target's address; returns its acknowledge.
    virtual bool start(bool read) = 0;
    // A byte from the master; returns the acknowledge.
    virtual bool write(uint8_t value) = 0;
    // The next byte for the master.
    virtual uint8_t read() = 0;
    // A stop condition on the bus.
    virtual void stop() = 0;
};

} // namespace sim
