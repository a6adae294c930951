// Our BME280 environmental sensor API: temperature, pressure and humidity,
// their oversampling, the power mode and the standby time, and the
// compensation formulas of the part's datasheet. Every call reaches the part
// through the bus and delay hooks of the bme280_t handed to bme280_init, and
// returns a status: BME280_OK, or the sum of the hooks' statuses, or an error
// below when there is no device or an argument is out of range.
#pragma once
#include "sensor_types.h"

constexpr s8 BME280_OK = 0;
constexpr s8 BME280_OUT_OF_RANGE = -2;
constexpr s8 BME280_NO_DEVICE = -127;

constexpr u8 BME280_I2C_ADDRESS_LOW = 0x76;
constexpr u8 BME280_I2C_ADDRESS_HIGH = 0x77;
constexpr u8 BME280_CHIP_ID = 0x60;

// Power modes (ctrl_meas bits 1..0).
constexpr u8 BME280_SLEEP_MODE = 0;
constexpr u8 BME280_FORCED_MODE = 1;
constexpr u8 BME280_NORMAL_MODE = 3;
// Oversampling codes: 0 skipped, 1..5 x1, x2, x4, x8, x16.
constexpr u8 BME280_OVERSAMP_SKIPPED = 0;
constexpr u8 BME280_OVERSAMP_1X = 1;
constexpr u8 BME280_OVERSAMP_2X = 2;
constexpr u8 BME280_OVERSAMP_4X = 3;
constexpr u8 BME280_OVERSAMP_8X = 4;
constexpr u8 BME280_OVERSAMP_16X = 5;
// Standby codes (config bits 7..5): 0.5, 62.5, 125, 250, 500, 1000, 10, 20 ms.
constexpr u8 BME280_STANDBY_TIME_1_MS = 0;

using bme280_bus_fn = s8 (*)(u8 dev_addr, u8 reg_addr, u8* reg_data, u8 cnt);
using bme280_delay_fn = void (*)(u16 msek);

// Trimming values read from the part, and t_fine, the temperature term the
// pressure and humidity formulas take from the last temperature compensated.
struct bme280_calibration_param_t {
    u16 dig_T1;
    s16 dig_T2, dig_T3;
    u16 dig_P1;
    s16 dig_P2, dig_P3, dig_P4, dig_P5, dig_P6, dig_P7, dig_P8, dig_P9;
    u8 dig_H1;
    s16 dig_H2;
    u8 dig_H3;
    s16 dig_H4, dig_H5;
    s8 dig_H6;
    s32 t_fine;
};

struct bme280_t {
    bme280_calibration_param_t cal_param;
    u8 chip_id;
    u8 dev_addr;
    u8 oversamp_temperature;
    u8 oversamp_pressure;
    u8 oversamp_humidity;
    u8 ctrl_hum_reg;    // copies of what was last written
    u8 ctrl_meas_reg;
    u8 config_reg;
    bme280_bus_fn bus_write;
    bme280_bus_fn bus_read;
    bme280_delay_fn delay_msec;
};

// Keeps the device, reads its chip id, trimming values and control registers.
s8 bme280_init(bme280_t* bme280);
s8 bme280_set_power_mode(u8 power_mode);
s8 bme280_get_power_mode(u8* power_mode);
s8 bme280_set_oversamp_temperature(u8 oversamp);
s8 bme280_set_oversamp_pressure(u8 oversamp);
s8 bme280_set_oversamp_humidity(u8 oversamp);
s8 bme280_set_standby_durn(u8 standby);
s8 bme280_get_standby_durn(u8* standby);
s8 bme280_set_soft_rst(void);

// Raw readings: temperature and pressure 20 bits, humidity 16 bits.
s8 bme280_read_uncomp_temperature(s32* temperature);
s8 bme280_read_uncomp_pressure(s32* pressure);
s8 bme280_read_uncomp_humidity(s32* humidity);
s8 bme280_read_uncomp_pressure_temperature_humidity(s32* pressure, s32* temperature, s32* humidity);

// Compensation with the trimming values read by bme280_init (0 before it):
// temperature in 0.01 degC (and t_fine for the others), pressure in Pa,
// humidity in 1/1024 %RH.
s32 bme280_compensate_temperature_int32(s32 uncomp_temperature);
u32 bme280_compensate_pressure_int32(s32 uncomp_pressure);
u32 bme280_compensate_humidity_int32(s32 uncomp_humidity);
// All three read at once and compensated.
s8 bme280_read_pressure_temperature_humidity(u32* pressure, s32* temperature, u32* humidity);
