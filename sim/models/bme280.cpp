/*
 * Models the sensor's byte registers and turns the board's set temperature, pressure and humidity
 * into raw data values. Each read start runs update_measurement, which compares the time since the
 * mode last changed with the measurement time for the oversampling in ctrl_meas and ctrl_hum. Once
 * that time has passed, invert searches for the raw values that the integer compensation, run with
 * the trimming values that reset writes into the calibration registers, turns into the set
 * conditions. Temperature is found first, because its t_fine feeds the pressure and humidity
 * searches.
 */
#include "bme280.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "sim_log.h"
#include "virtual_cpu.h"

namespace sim {

namespace {
constexpr uint8_t kChipId = 0xD0, kReset = 0xE0, kCtrlHum = 0xF2, kStatus = 0xF3, kCtrlMeas = 0xF4, kConfig = 0xF5,
                  kPressure = 0xF7, kTemperature = 0xFA, kHumidity = 0xFD;
// Status bit that shows only while the first measurement after a mode change is still pending.
constexpr uint8_t kMeasuring = 0x08;

// The datasheet's example trimming values.
constexpr uint16_t T1 = 27504;
constexpr int16_t T2 = 26435, T3 = -1000;
constexpr uint16_t P1 = 36477;
constexpr int16_t P2 = -10685, P3 = 3024, P4 = 2855, P5 = 140, P6 = -7, P7 = 15500, P8 = -14600, P9 = 6000;
constexpr uint8_t H1 = 75;
constexpr int16_t H2 = 362;
constexpr uint8_t H3 = 0;
constexpr int16_t H4 = 313, H5 = 50;
constexpr int8_t H6 = 30;

// The datasheet's integer compensation, to find the raw values that give the
// board's conditions.
int32_t t_fine_of(int32_t adc_T)
{
    // t_fine is shared by the temperature result and the pressure and humidity compensations, so
    // all three must use the same value.
    const int32_t var1 = ((((adc_T >> 3) - (int32_t(T1) << 1))) * int32_t(T2)) >> 11;
    const int32_t d = (adc_T >> 4) - int32_t(T1);
    return var1 + ((((d * d) >> 12) * int32_t(T3)) >> 14);
}

// Temperature in 0.01 degC, rounded: t_fine 128422 gives (642110 + 128) >> 8 = 2508, which is
// 25.08 degC.
int32_t centi_celsius_of(int32_t adc_T) { return (t_fine_of(adc_T) * 5 + 128) >> 8; }

uint32_t pascal_of(int32_t adc_P, int32_t t_fine)
{
    int32_t var1 = (t_fine >> 1) - 64000;
    int32_t var2 = (((var1 >> 2) * (var1 >> 2)) >> 11) * int32_t(P6);
    var2 = var2 + ((var1 * int32_t(P5)) << 1);
    var2 = (var2 >> 2) + (int32_t(P4) << 16);
    var1 = (((P3 * (((var1 >> 2) * (var1 >> 2)) >> 13)) >> 3) + ((int32_t(P2) * var1) >> 1)) >> 18;
    var1 = ((32768 + var1) * int32_t(P1)) >> 15;
    // A zero divisor would fault in the division below, so the compensation gives 0 Pa instead.
    if (var1 == 0) return 0;
    uint32_t p = uint32_t((int32_t(1048576) - adc_P) - (var2 >> 12)) * 3125u;
    // p is doubled before the division only while the shift still fits in 32 bits; above that it
    // is divided first, losing one bit rather than overflowing.
    p = p < 0x80000000u ? (p << 1) / uint32_t(var1) : (p / uint32_t(var1)) * 2u;
    var1 = (int32_t(P9) * int32_t(((p >> 3) * (p >> 3)) >> 13)) >> 12;
    var2 = (int32_t(p >> 2) * int32_t(P8)) >> 13;
    return uint32_t(int32_t(p) + ((var1 + var2 + P7) >> 4));
}

uint32_t humidity_1024_of(int32_t adc_H, int32_t t_fine)
{
    int32_t v = t_fine - 76800;
    v = ((((adc_H << 14) - (int32_t(H4) << 20) - (int32_t(H5) * v)) + 16384) >> 15) *
        (((((((v * int32_t(H6)) >> 10) * (((v * int32_t(H3)) >> 11) + 32768)) >> 10) + 2097152) * int32_t(H2) + 8192) >> 14);
    v = v - (((((v >> 15) * (v >> 15)) >> 7) * int32_t(H1)) >> 4);
    // Clamps to 0..100 %RH: 419430400 >> 12 is 102400, which is 100 * 1024.
    v = v < 0 ? 0 : v > 419430400 ? 419430400 : v;
    return uint32_t(v >> 12);
}

// The raw value in [low, high] whose compensated value is closest to the
// target, for a compensation that rises (or falls) with the raw value.
int32_t invert(int32_t low, int32_t high, bool rising, int64_t target, const std::function<int64_t(int32_t)>& f)
{
    // Binary search for the first raw value whose result is not below the target (not above it,
    // for a falling f); f must be monotonic over [low, high].
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        const bool below = rising ? f(mid) < target : f(mid) > target;
        if (below) low = mid + 1; else high = mid;
    }
    // The neighbour below wins if it lands closer: results 2498 at low - 1 and 2510 at low, with
    // target 2500, return low - 1.
    if (low > 0 && std::llabs(f(low - 1) - target) < std::llabs(f(low) - target)) return low - 1;
    return low;
}

// Maximum measurement time in microseconds (datasheet appendix): 1.25 ms,
// plus 2.3 ms per temperature sample, 2.3 ms per pressure or humidity sample
// and 0.575 ms for each of those that is measured.
uint64_t measurement_us(uint8_t osrs_t, uint8_t osrs_p, uint8_t osrs_h)
{
    // Codes 1..5 give 1, 2, 4, 8 and 16 samples, and higher codes also give 16; x1, x4 and x1 take
    // 1250 + 2300 + 9775 + 2875 = 16200 us.
    auto samples = [](uint8_t code) -> uint64_t { return code == 0 ? 0 : 1u << (std::min<uint8_t>(code, 5) - 1); };
    return 1250 + 2300 * samples(osrs_t) + (osrs_p ? 2300 * samples(osrs_p) + 575 : 0) +
           (osrs_h ? 2300 * samples(osrs_h) + 575 : 0);
}

// Splits a 20-bit value msb first; 0x80000 becomes 0x80, 0x00, 0x00.
void put20(std::array<uint8_t, 256>& r, uint8_t at, int32_t v)
{
    r[at] = uint8_t(v >> 12);
    r[at + 1] = uint8_t(v >> 4);
    r[at + 2] = uint8_t((v & 0xF) << 4);
}
} // namespace

int32_t Bme280::raw_temperature_for(int32_t centi_celsius)
{
    return invert(0, (1 << 20) - 1, true, centi_celsius, [](int32_t a) { return int64_t(centi_celsius_of(a)); });
}

void Bme280::reset()
{
    regs_.fill(0);
    auto le = [this](uint8_t at, uint16_t v) {
        regs_[at] = uint8_t(v & 0xFF);
        regs_[at + 1] = uint8_t(v >> 8);
    };
    le(0x88, T1); le(0x8A, uint16_t(T2)); le(0x8C, uint16_t(T3));
    le(0x8E, P1); le(0x90, uint16_t(P2)); le(0x92, uint16_t(P3)); le(0x94, uint16_t(P4)); le(0x96, uint16_t(P5));
    le(0x98, uint16_t(P6)); le(0x9A, uint16_t(P7)); le(0x9C, uint16_t(P8)); le(0x9E, uint16_t(P9));
    regs_[0xA1] = H1;
    le(0xE1, uint16_t(H2));
    regs_[0xE3] = H3;
    // H4 and H5 are 12-bit values packed into three bytes, with their low nibbles sharing 0xE5.
    regs_[0xE4] = uint8_t(H4 >> 4);
    regs_[0xE5] = uint8_t((H4 & 0x0F) | ((H5 & 0x0F) << 4));
    regs_[0xE6] = uint8_t(H5 >> 4);
    regs_[0xE7] = uint8_t(H6);
    regs_[kChipId] = 0x60;
    // Until the first measurement, the data registers hold the skip values.
    put20(regs_, kPressure, 0x80000);
    put20(regs_, kTemperature, 0x80000);
    regs_[kHumidity] = 0x80;
    regs_[kHumidity + 1] = 0x00;
    reset_transfer();
    // The zeroed ctrl_meas puts the part in sleep mode, so timing starts at the next mode write.
    mode_since_ns_ = last_update_ns_ = 0;
}

uint64_t Bme280::measurement_ns() const
{
    const uint8_t meas = regs_[kCtrlMeas];
    return measurement_us(meas >> 5, (meas >> 2) & 7, regs_[kCtrlHum] & 7) * 1000;
}

// Brings the data registers up to the last measurement finished by now.
void Bme280::update_measurement()
{
    const uint8_t mode = regs_[kCtrlMeas] & 0x3;
    const uint64_t now = cpu_now_ns();
    // Cleared on every update, so the measuring bit appears only while the first measurement is
    // pending.
    regs_[kStatus] = 0;
    if (mode == 0) return;
    // Only the first measurement after a mode change waits; in normal mode, each later read takes
    // new values at once.
    const uint64_t first_done = mode_since_ns_ + measurement_ns();
    if (now < first_done) {
        regs_[kStatus] = kMeasuring;
        return;
    }
    // Keeps forced mode to one measurement once one has been taken after the wait.
    if (mode != 3 && last_update_ns_ >= first_done) return;   // forced: one measurement
    last_update_ns_ = now;
    const uint8_t osrs_t = regs_[kCtrlMeas] >> 5, osrs_p = (regs_[kCtrlMeas] >> 2) & 7, osrs_h = regs_[kCtrlHum] & 7;
    // Readings far past what the raw values can reach (each conversion reads
    // its end there) are clamped before rounding, which would overflow.
    constexpr double kFar = 1e9;
    const int32_t adc_T = raw_temperature_for(int32_t(std::lround(std::clamp(celsius_ * 100, -kFar, kFar))));
    const int32_t t_fine = t_fine_of(adc_T);
    // Even when temperature is skipped, its t_fine still drives the other two searches.
    put20(regs_, kTemperature, osrs_t ? adc_T : 0x80000);
    // The pressure compensation's 32-bit arithmetic holds only for t_fine
    // from -242,704 to 498,718 (about -47 to 97 degrees C); past them the raw
    // pressure is the one found at that end.
    const int32_t pressure_t_fine = std::clamp(t_fine, int32_t{-242704}, int32_t{498718});
    // The compensated pressure falls as the raw value rises, hence the falling search.
    const int32_t adc_P = invert(0, (1 << 20) - 1, false, std::llround(std::clamp(pascal_, -kFar, kFar)),
                                 [pressure_t_fine](int32_t a) { return int64_t(pascal_of(a, pressure_t_fine)); });
    put20(regs_, kPressure, osrs_p ? adc_P : 0x80000);
    // Humidity has a 16-bit raw range, and the target is in 1/1024 %RH: 40 % searches for 40960.
    const int32_t adc_H = invert(0, 0xFFFF, true, std::llround(std::clamp(humidity_ * 1024, -kFar, kFar)),
                                 [t_fine](int32_t a) { return int64_t(humidity_1024_of(a, t_fine)); });
    regs_[kHumidity] = osrs_h ? uint8_t(adc_H >> 8) : 0x80;
    regs_[kHumidity + 1] = osrs_h ? uint8_t(adc_H & 0xFF) : 0x00;
    // Clearing the mode bits makes later reads return at mode 0, leaving this measurement in
    // place.
    if (mode != 3) regs_[kCtrlMeas] &= 0xFC;   // forced: back to sleep
}

bool Bme280::started(bool read)
{
    // The refresh happens once at the start of a read, not per byte, so the bytes of one burst
    // agree.
    if (read) update_measurement();
    return true;
}

void Bme280::write_register(uint8_t reg, uint8_t value)
{
    switch (reg) {
    case kReset:
        // Any other word written to the reset register is ignored.
        if (value == 0xB6) reset();
        return;
    case kCtrlHum: regs_[reg] = value & 0x07; return;
    case kCtrlMeas: {
        const uint8_t before = regs_[reg] & 0x3;
        regs_[reg] = value;
        // The wait restarts only when the mode bits change; a write that changes only the
        // oversampling keeps the earlier timing.
        if ((value & 0x3) != before) mode_since_ns_ = cpu_now_ns();
        return;
    }
    case kConfig:
        if ((regs_[kCtrlMeas] & 0x3) == 3) log("BME280: config written in normal mode (0x%02x); the part may ignore it", value);
        // Bit 1 is masked off and always reads 0.
        regs_[reg] = value & 0xFD;
        return;
    default: log("BME280: write of 0x%02x to register 0x%02x, which is not writable", value, reg);
    }
}

uint8_t Bme280::read_register(uint8_t reg)
{
    // reg >= kCtrlHum covers 0xF2..0xFF, including the data registers.
    const bool known = (reg >= 0x88 && reg <= 0xA1) || reg == kChipId || reg == kReset ||
                       (reg >= 0xE1 && reg <= 0xE7) || reg >= kCtrlHum;
    if (!known) log("BME280: read of register 0x%02x, which the part does not have", reg);
    return reg == kReset ? 0 : regs_[reg];
}

} // namespace sim
