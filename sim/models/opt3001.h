// OPT3001 ambient light sensor at 0x47. Registers: 0x00 result (exponent in
// bits 15-12, fraction in 11-0: lux = 0.01 * 2^exponent * fraction), 0x01
// configuration, 0x02 and 0x03 the low and high limits, 0x7E manufacturer id
// 0x5449, 0x7F device id 0x3001.
//
// Configuration fields: range 15-12 (12: automatic), conversion time 11 (0:
// 100 ms, 1: 800 ms), mode 10-9 (0 shutdown, 1 single shot, 2 and 3
// continuous), overflow 8, conversion ready 7, flags high 6 and low 5, latch
// 4, polarity 3, mask exponent 2, fault count 1-0. A conversion ends every
// conversion time while continuous: the result takes the light at that
// moment and the ready flag is set; reading the configuration clears it.
#pragma once
#include <cstdint>

#include "virtual_cpu.h"
#include "word_register_target.h"

namespace sim {

class Opt3001 : public WordRegisterTarget {
public:
    static constexpr uint8_t kAddress = 0x47;
    Opt3001();
    void reset();
    void set_lux(double lux) { lux_ = lux; }
    double lux() const { return lux_; }
    uint16_t configuration() const { return config_; }

protected:
    bool read_word(uint8_t reg, uint16_t& value) override;
    bool write_word(uint8_t reg, uint16_t value) override;
    const char* part_name() const override { return "OPT3001"; }

private:
    uint64_t conversion_ns() const;
    void start_conversion();
    void conversion_done();
    uint16_t result_for(double lux) const;

    double lux_ = 0;
    uint16_t config_ = 0, result_ = 0, low_limit_ = 0, high_limit_ = 0;
    Timer conversion_;
};

} // namespace sim
