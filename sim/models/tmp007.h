// TMP007 infrared thermopile sensor at 0x40. Registers: 0x00 sensor voltage,
// 0x01 die temperature and 0x03 object temperature (14-bit two's complement
// in bits 15-2, 1/32 degC a count), 0x02 configuration, 0x04 status, 0x05
// status mask and enable, 0x06 to 0x09 the alert limits, 0x0A to 0x12 the
// calibration and transient-correction coefficients, 0x1F device id 0x0078.
//
// Configuration fields: reset 15, conversions on 12, conversion rate 11-9
// (0.26 s for one conversion, doubling with each averaging step), alert
// enable 8, alert flag 7, transient correction 6, interrupt mode 5. While
// conversions are on, each one ends with the die and object temperatures of
// that moment and sets the conversion-ready flag (status bit 14); reading
// the status register clears it.
#pragma once
#include <array>
#include <cstdint>

#include "virtual_cpu.h"
#include "word_register_target.h"

namespace sim {

class Tmp007 : public WordRegisterTarget {
public:
    static constexpr uint8_t kAddress = 0x40;
    Tmp007();
    void reset();
    void set_temperatures(double die_c, double object_c)
    {
        die_c_ = die_c;
        object_c_ = object_c;
    }
    uint16_t configuration() const { return config_; }
    uint16_t coefficient(uint8_t reg) const { return coefficients_.at(reg - kFirstCoefficient); }
    // A temperature as the part's register holds it.
    static uint16_t encode(double celsius);

protected:
    bool read_word(uint8_t reg, uint16_t& value) override;
    bool write_word(uint8_t reg, uint16_t value) override;
    const char* part_name() const override { return "TMP007"; }

private:
    static constexpr uint8_t kFirstCoefficient = 0x0A;
    uint64_t conversion_ns() const;
    void conversion_done();

    double die_c_ = 25.0, object_c_ = 25.0;
    uint16_t config_ = 0, status_ = 0, mask_ = 0, die_ = 0, object_ = 0;
    std::array<uint16_t, 4> limits_{};
    std::array<uint16_t, 9> coefficients_{};
    Timer conversion_;
};

} // namespace sim
