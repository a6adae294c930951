// BME280 environmental sensor at 0x77 (SDO high): temperature, pressure and
// humidity.
//
// Byte registers: trimming values at 0x88..0xA1 and 0xE1..0xE7, chip id 0x60
// (0xD0), soft reset (0xE0, word 0xB6), ctrl_hum (0xF2), status (0xF3:
// measuring 3), ctrl_meas (0xF4: temperature and pressure oversampling, mode),
// config (0xF5), and the data: pressure 0xF7..0xF9 and temperature
// 0xFA..0xFC (20 bits, msb first, the last byte's top nibble), humidity
// 0xFD..0xFE. A read advances through the registers and sees one measurement
// throughout; a write is pairs of register number and value.
//
// In normal and forced mode the first measurement takes the datasheet's
// maximum time for the oversampling set; normal mode then keeps measuring
// (a read sees the conditions of its moment; the standby time is not
// modelled), forced mode makes one and sleeps. A measurement's raw values are the ones
// that the part's trimming values turn into the board's air temperature,
// pressure and humidity (an oversampling of 0 skips the quantity: 0x80000,
// or 0x8000 for humidity). The trimming values are the datasheet's example.
#pragma once
#include <array>
#include <cstdint>

#include "byte_register_target.h"

namespace sim {

// A write gives (register, value) pairs; a read advances the register number.
class Bme280 : public ByteRegisterTarget {
public:
    static constexpr uint8_t kAddress = 0x77;
    Bme280() : ByteRegisterTarget(kAddress, WriteSequence::Pairs) {}
    void reset();

    void set_temperature(double celsius) { celsius_ = celsius; }
    void set_pressure(double pascal) { pascal_ = pascal; }
    void set_humidity(double percent) { humidity_ = percent; }
    uint8_t reg(uint8_t number) const { return regs_.at(number); }
    // The raw temperature a measurement gives for a temperature in 0.01 degC.
    static int32_t raw_temperature_for(int32_t centi_celsius);

private:
    bool started(bool read) override;
    void write_register(uint8_t reg, uint8_t value) override;
    uint8_t read_register(uint8_t reg) override;
    uint64_t measurement_ns() const;
    void update_measurement();

    std::array<uint8_t, 256> regs_{};
    double celsius_ = 21.5, pascal_ = 101325.0, humidity_ = 40.0;
    uint64_t mode_since_ns_ = 0;
    uint64_t last_update_ns_ = 0;
};

} // namespace sim
