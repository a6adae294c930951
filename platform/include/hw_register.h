// Register access for firmware code.
//
// Every peripheral and core register is named once, by its address, in
// msp432_registers.h through the accessors below. On the chip a register is a
// volatile reference at its address. In the simulator the same name is a small
// proxy whose reads and writes go to the simulated board's bus, which decodes
// the address to a peripheral model. Firmware source is identical for both.
#pragma once
#include <cstdint>

#if defined(ZOLKA_TARGET_SIM)

#include "simulator_calls.h"

namespace hw {

template <typename T>
class Register {
public:
    explicit constexpr Register(uint32_t address) : address_(address) {}
    operator T() const { return static_cast<T>(sim_bus_read(address_, sizeof(T))); }
    const Register& operator=(T value) const
    {
        sim_bus_write(address_, static_cast<uint32_t>(value), sizeof(T));
        return *this;
    }
    const Register& operator|=(T bits) const { return *this = static_cast<T>(T(*this) | bits); }
    const Register& operator&=(T bits) const { return *this = static_cast<T>(T(*this) & bits); }
    const Register& operator^=(T bits) const { return *this = static_cast<T>(T(*this) ^ bits); }

private:
    uint32_t address_;
};

template <typename T>
inline Register<T> reg(uint32_t address) { return Register<T>(address); }

} // namespace hw

#else

namespace hw {

template <typename T>
inline volatile T& reg(uint32_t address) { return *reinterpret_cast<volatile T*>(address); }

} // namespace hw

#endif

#define HW_REG32(address) (hw::reg<uint32_t>(address))
#define HW_REG16(address) (hw::reg<uint16_t>(address))
#define HW_REG8(address) (hw::reg<uint8_t>(address))
