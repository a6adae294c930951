// Our BME280 API. Registers, fields and the integer compensation formulas
// from the part's datasheet.
#include "bme280.h"

namespace {

// A 26-byte burst from 0x88: bytes 0..23 hold the temperature and pressure trimming pairs, byte 24
// (0xA0) is skipped, and byte 25 lands on 0xA1 for dig_H1.
constexpr u8 kCalibration1 = 0x88;   // dig_T1 .. dig_P9 (24 bytes), then 0xA1 dig_H1
constexpr u8 kCalibration1Length = 26;
// Seven bytes from 0xE1: dig_H2 at 0..1, dig_H3 at 2, dig_H4 and dig_H5 packed into 3..5, dig_H6
// at 6.
constexpr u8 kCalibration2 = 0xE1;   // dig_H2 .. dig_H6
constexpr u8 kCalibration2Length = 7;
constexpr u8 kChipId = 0xD0;
constexpr u8 kReset = 0xE0;
constexpr u8 kCtrlHum = 0xF2;    // humidity oversampling 2..0
constexpr u8 kCtrlMeas = 0xF4;   // temperature oversampling 7..5, pressure 4..2, mode 1..0
constexpr u8 kConfig = 0xF5;     // standby 7..5, filter 4..2
constexpr u8 kPressureData = 0xF7;     // msb, lsb, xlsb (bits 7..4)
constexpr u8 kTemperatureData = 0xFA;  // msb, lsb, xlsb (bits 7..4)
constexpr u8 kHumidityData = 0xFD;     // msb, lsb
constexpr u8 kSoftResetWord = 0xB6;
// The part's start-up after a reset.
constexpr u16 kStartUpMs = 2;

// The one sensor every call works on, set by bme280_init; while it is null the calls return
// BME280_NO_DEVICE, or 0 for the compensation functions.
bme280_t* device = nullptr;

// Both helpers pass the caller's bus hooks the stored dev_addr; write sends its single byte from
// its own parameter.
s8 read(u8 reg, u8* data, u8 len) { return device->bus_read(device->dev_addr, reg, data, len); }

s8 write(u8 reg, u8 value) { return device->bus_write(device->dev_addr, reg, &value, 1); }

// Trimming words are little-endian; the s16 cast gives two's complement, so bytes 0xFF, 0xFF read
// as -1.
u16 u16_le(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
s16 s16_le(const u8* p) { return static_cast<s16>(p[0] | (p[1] << 8)); }

// A 20-bit raw value: msb << 12, lsb << 4, then the top nibble of xlsb; bytes 0x80, 0x00, 0x00
// give 0x80000 (524288).
s32 twenty_bits(const u8* p) { return static_cast<s32>((p[0] << 12) | (p[1] << 4) | (p[2] >> 4)); }
// Humidity is big-endian, msb first, unlike the trimming words.
s32 sixteen_bits(const u8* p) { return static_cast<s32>((p[0] << 8) | p[1]); }

// ctrl_meas with the current oversampling and the given mode.
u8 ctrl_meas(u8 mode)
{
    // Builds the byte from the cached oversampling codes, e.g. temperature 1, pressure 5 and
    // normal mode give 0x20 | 0x14 | 0x3 = 0x37.
    return static_cast<u8>((device->oversamp_temperature << 5) | (device->oversamp_pressure << 2) | mode);
}

// Taken from the cached copy of ctrl_meas, not read from the part.
u8 current_mode() { return static_cast<u8>(device->ctrl_meas_reg & 0x3u); }

s8 write_ctrl_meas(u8 value)
{
    // The cache is updated before the bus write and keeps the new value even if the hook reports a
    // failure.
    device->ctrl_meas_reg = value;
    return write(kCtrlMeas, value);
}

// The config register is only reliably written in sleep mode: the part is
// put to sleep around the write and its mode restored after.
s8 write_config(u8 value)
{
    // The mode is taken before the sleep write, which replaces the cached ctrl_meas, so it can be
    // restored afterwards.
    const u8 mode = current_mode();
    s8 status = BME280_OK;
    if (mode != BME280_SLEEP_MODE) status = write_ctrl_meas(ctrl_meas(BME280_SLEEP_MODE));
    device->config_reg = value;
    // Statuses are added together: a nonzero result means some hook failed, but it does not say
    // which one.
    status = static_cast<s8>(status + write(kConfig, value));
    if (mode != BME280_SLEEP_MODE) status = static_cast<s8>(status + write_ctrl_meas(ctrl_meas(mode)));
    return status;
}

} // namespace

s8 bme280_init(bme280_t* bme280)
{
    // Both bus hooks are required; delay_msec may be null and is checked where it is used.
    if (bme280 == nullptr || bme280->bus_read == nullptr || bme280->bus_write == nullptr) return BME280_NO_DEVICE;
    device = bme280;
    // The chip id is stored but never compared with BME280_CHIP_ID, so a wrong part still
    // initialises.
    s8 status = read(kChipId, &device->chip_id, 1);

    u8 c[kCalibration1Length] = {};
    status = static_cast<s8>(status + read(kCalibration1, c, kCalibration1Length));
    bme280_calibration_param_t& k = device->cal_param;
    k.dig_T1 = u16_le(&c[0]);
    k.dig_T2 = s16_le(&c[2]);
    k.dig_T3 = s16_le(&c[4]);
    k.dig_P1 = u16_le(&c[6]);
    k.dig_P2 = s16_le(&c[8]);
    k.dig_P3 = s16_le(&c[10]);
    k.dig_P4 = s16_le(&c[12]);
    k.dig_P5 = s16_le(&c[14]);
    k.dig_P6 = s16_le(&c[16]);
    k.dig_P7 = s16_le(&c[18]);
    k.dig_P8 = s16_le(&c[20]);
    k.dig_P9 = s16_le(&c[22]);
    // Index 25 is register 0x88 + 25 = 0xA1.
    k.dig_H1 = c[25];   // 0xA1; 0xA0 is not used

    u8 h[kCalibration2Length] = {};
    status = static_cast<s8>(status + read(kCalibration2, h, kCalibration2Length));
    k.dig_H2 = s16_le(&h[0]);
    k.dig_H3 = h[2];
    // dig_H4 and dig_H5 are 12-bit values sharing the nibbles of 0xE5.
    k.dig_H4 = static_cast<s16>((static_cast<s8>(h[3]) * 16) | (h[4] & 0x0F));
    // dig_H5 is the signed byte at 0xE6 times 16, combined with the upper nibble of 0xE5.
    k.dig_H5 = static_cast<s16>((static_cast<s8>(h[5]) * 16) | (h[4] >> 4));
    k.dig_H6 = static_cast<s8>(h[6]);
    // Pressure and humidity compensation use this zero until a temperature has been compensated.
    k.t_fine = 0;

    status = static_cast<s8>(status + read(kCtrlHum, &device->ctrl_hum_reg, 1));
    status = static_cast<s8>(status + read(kCtrlMeas, &device->ctrl_meas_reg, 1));
    status = static_cast<s8>(status + read(kConfig, &device->config_reg, 1));
    // The oversampling fields start from the part's own registers, so later ctrl_meas writes keep
    // the settings already in place.
    device->oversamp_humidity = static_cast<u8>(device->ctrl_hum_reg & 0x7u);
    device->oversamp_pressure = static_cast<u8>((device->ctrl_meas_reg >> 2) & 0x7u);
    device->oversamp_temperature = static_cast<u8>((device->ctrl_meas_reg >> 5) & 0x7u);
    return status;
}

s8 bme280_set_power_mode(u8 power_mode)
{
    if (device == nullptr) return BME280_NO_DEVICE;
    // Only codes 0, 1 and 3 pass; 2 and anything above 3 are rejected without touching the bus.
    if (power_mode > BME280_NORMAL_MODE || power_mode == 2) return BME280_OUT_OF_RANGE;
    return write_ctrl_meas(ctrl_meas(power_mode));
}

s8 bme280_get_power_mode(u8* power_mode)
{
    if (device == nullptr) return BME280_NO_DEVICE;
    u8 value = 0;
    // Reads the live register rather than the cache.
    const s8 status = read(kCtrlMeas, &value, 1);
    *power_mode = static_cast<u8>(value & 0x3u);
    return status;
}

s8 bme280_set_oversamp_temperature(u8 oversamp)
{
    if (device == nullptr) return BME280_NO_DEVICE;
    if (oversamp > BME280_OVERSAMP_16X) return BME280_OUT_OF_RANGE;
    device->oversamp_temperature = oversamp;
    // Rewrites ctrl_meas with the new code and the cached mode, so a part in normal mode keeps
    // running.
    return write_ctrl_meas(ctrl_meas(current_mode()));
}

s8 bme280_set_oversamp_pressure(u8 oversamp)
{
    if (device == nullptr) return BME280_NO_DEVICE;
    if (oversamp > BME280_OVERSAMP_16X) return BME280_OUT_OF_RANGE;
    device->oversamp_pressure = oversamp;
    return write_ctrl_meas(ctrl_meas(current_mode()));
}

// A humidity setting takes effect only with the next write of ctrl_meas.
s8 bme280_set_oversamp_humidity(u8 oversamp)
{
    if (device == nullptr) return BME280_NO_DEVICE;
    if (oversamp > BME280_OVERSAMP_16X) return BME280_OUT_OF_RANGE;
    device->oversamp_humidity = oversamp;
    // The whole ctrl_hum byte is replaced by the code; the cached ctrl_meas is then written again
    // so the part applies it.
    device->ctrl_hum_reg = oversamp;
    const s8 status = write(kCtrlHum, oversamp);
    return static_cast<s8>(status + write_ctrl_meas(device->ctrl_meas_reg));
}

s8 bme280_set_standby_durn(u8 standby)
{
    if (device == nullptr) return BME280_NO_DEVICE;
    if (standby > 7) return BME280_OUT_OF_RANGE;
    // Keeps the filter and low bits (0x1F) and puts standby in bits 7..5; config 0x0C with standby
    // 5 becomes 0xAC.
    return write_config(static_cast<u8>((device->config_reg & 0x1Fu) | (standby << 5)));
}

s8 bme280_get_standby_durn(u8* standby)
{
    if (device == nullptr) return BME280_NO_DEVICE;
    u8 value = 0;
    const s8 status = read(kConfig, &value, 1);
    *standby = static_cast<u8>(value >> 5);
    return status;
}

s8 bme280_set_soft_rst(void)
{
    if (device == nullptr) return BME280_NO_DEVICE;
    const s8 status = write(kReset, kSoftResetWord);
    // Waits for start-up only if a delay hook was given; the cached register copies are not reset.
    if (device->delay_msec != nullptr) device->delay_msec(kStartUpMs);
    return status;
}

s8 bme280_read_uncomp_temperature(s32* temperature)
{
    if (device == nullptr) return BME280_NO_DEVICE;
    u8 b[3] = {};
    const s8 status = read(kTemperatureData, b, 3);
    *temperature = twenty_bits(b);
    return status;
}

s8 bme280_read_uncomp_pressure(s32* pressure)
{
    if (device == nullptr) return BME280_NO_DEVICE;
    u8 b[3] = {};
    const s8 status = read(kPressureData, b, 3);
    *pressure = twenty_bits(b);
    return status;
}

s8 bme280_read_uncomp_humidity(s32* humidity)
{
    if (device == nullptr) return BME280_NO_DEVICE;
    u8 b[2] = {};
    const s8 status = read(kHumidityData, b, 2);
    *humidity = sixteen_bits(b);
    return status;
}

// One read of all eight data registers, so the three belong to one measurement.
s8 bme280_read_uncomp_pressure_temperature_humidity(s32* pressure, s32* temperature, s32* humidity)
{
    if (device == nullptr) return BME280_NO_DEVICE;
    u8 b[8] = {};
    // Bytes 0..2 are pressure (0xF7), 3..5 temperature (0xFA) and 6..7 humidity (0xFD).
    const s8 status = read(kPressureData, b, 8);
    *pressure = twenty_bits(&b[0]);
    *temperature = twenty_bits(&b[3]);
    *humidity = sixteen_bits(&b[6]);
    return status;
}

s32 bme280_compensate_temperature_int32(s32 adc_T)
{
    if (device == nullptr) return 0;
    bme280_calibration_param_t& k = device->cal_param;
    // The datasheet's integer formula; t_fine is stored for later use and the result is (t_fine *
    // 5 + 128) >> 8, so t_fine 128000 gives 2500, which is 25.00 degC.
    const s32 var1 = ((((adc_T >> 3) - (static_cast<s32>(k.dig_T1) << 1))) * static_cast<s32>(k.dig_T2)) >> 11;
    const s32 d = (adc_T >> 4) - static_cast<s32>(k.dig_T1);
    const s32 var2 = (((d * d) >> 12) * static_cast<s32>(k.dig_T3)) >> 14;
    k.t_fine = var1 + var2;
    return (k.t_fine * 5 + 128) >> 8;
}

u32 bme280_compensate_pressure_int32(s32 adc_P)
{
    if (device == nullptr) return 0;
    const bme280_calibration_param_t& k = device->cal_param;
    // Depends on t_fine from the most recent temperature compensation, so temperature has to be
    // compensated first.
    s32 var1 = (k.t_fine >> 1) - 64000;
    s32 var2 = (((var1 >> 2) * (var1 >> 2)) >> 11) * static_cast<s32>(k.dig_P6);
    var2 = var2 + ((var1 * static_cast<s32>(k.dig_P5)) << 1);
    var2 = (var2 >> 2) + (static_cast<s32>(k.dig_P4) << 16);
    var1 = (((k.dig_P3 * (((var1 >> 2) * (var1 >> 2)) >> 13)) >> 3) + ((static_cast<s32>(k.dig_P2) * var1) >> 1)) >> 18;
    var1 = ((32768 + var1) * static_cast<s32>(k.dig_P1)) >> 15;
    // var1 is the divisor below.
    if (var1 == 0) return 0;   // avoids a division by zero
    u32 p = static_cast<u32>((static_cast<s32>(1048576) - adc_P) - (var2 >> 12)) * 3125u;
    // Below 2^31 the value is doubled before dividing to keep precision; above it, it is divided
    // first so the shift cannot overflow 32 bits.
    if (p < 0x80000000u) {
        p = (p << 1) / static_cast<u32>(var1);
    } else {
        p = (p / static_cast<u32>(var1)) * 2u;
    }
    var1 = (static_cast<s32>(k.dig_P9) * static_cast<s32>(((p >> 3) * (p >> 3)) >> 13)) >> 12;
    var2 = (static_cast<s32>(p >> 2) * static_cast<s32>(k.dig_P8)) >> 13;
    return static_cast<u32>(static_cast<s32>(p) + ((var1 + var2 + k.dig_P7) >> 4));
}

u32 bme280_compensate_humidity_int32(s32 adc_H)
{
    if (device == nullptr) return 0;
    const bme280_calibration_param_t& k = device->cal_param;
    // v is clamped to 0..419430400, and 419430400 >> 12 = 102400, which is 100 %RH in 1/1024
    // units.
    s32 v = k.t_fine - 76800;
    v = ((((adc_H << 14) - (static_cast<s32>(k.dig_H4) << 20) - (static_cast<s32>(k.dig_H5) * v)) + 16384) >> 15) *
        (((((((v * static_cast<s32>(k.dig_H6)) >> 10) * (((v * static_cast<s32>(k.dig_H3)) >> 11) + 32768)) >> 10) +
           2097152) * static_cast<s32>(k.dig_H2) + 8192) >> 14);
    v = v - (((((v >> 15) * (v >> 15)) >> 7) * static_cast<s32>(k.dig_H1)) >> 4);
    if (v < 0) v = 0;
    if (v > 419430400) v = 419430400;
    return static_cast<u32>(v >> 12);
}

s8 bme280_read_pressure_temperature_humidity(u32* pressure, s32* temperature, u32* humidity)
{
    s32 p = 0, t = 0, h = 0;
    // Temperature is compensated before pressure and humidity so that both use this reading's
    // t_fine.
    const s8 status = bme280_read_uncomp_pressure_temperature_humidity(&p, &t, &h);
    // Only a missing device stops here; a failed bus read still compensates whatever is in the
    // zero-initialised buffer, and its status is returned.
    if (status == BME280_NO_DEVICE) return status;
    *temperature = bme280_compensate_temperature_int32(t);
    *pressure = bme280_compensate_pressure_int32(p);
    *humidity = bme280_compensate_humidity_int32(h);
    return status;
}
