// BME280 glue. See bme280_support.h.
#include "bme280_support.h"

#include "delay.h"
#include "i2c_driver.h"

// Device descriptor that I2C_routine or SPI_routine fills and bme280_init receives; the library's
// later calls go through its bus and delay pointers.
bme280_t bme280;

namespace {
// An SPI frame carries the register number with bit 7 as the read flag, and
// writes pairs of register and value; the board does not wire the part's SPI.
constexpr u8 kSpiReadFlag = 0x80;
constexpr u8 kSpiWriteMask = 0x7F;
// Two bytes per register in a write frame, so a frame holds at most 32 register and value pairs.
constexpr u32 kSpiBufferSize = 64;
} // namespace

// Must run before bme280_init, which reaches the part through these pointers.
s8 I2C_routine(void)
{
    bme280.bus_write = BME280_I2C_bus_write;
    bme280.bus_read = BME280_I2C_bus_read;
    bme280.delay_msec = BME280_delay_msek;
    bme280.dev_addr = BME280_I2C_ADDRESS_HIGH;
    return BME280_OK;
}

// Leaves dev_addr as it was, since an SPI frame carries no device address.
s8 SPI_routine(void)
{
    bme280.bus_write = BME280_SPI_bus_write;
    bme280.bus_read = BME280_SPI_bus_read;
    bme280.delay_msec = BME280_delay_msek;
    return BME280_OK;
}

s8 bme280_initialize_sensor(void)
{
    I2C_routine();
    s8 status = bme280_init(&bme280);
    // Every call runs whatever the earlier ones returned, and their codes are added into one s8.
    status = static_cast<s8>(status + bme280_set_power_mode(BME280_NORMAL_MODE));
    status = static_cast<s8>(status + bme280_set_oversamp_humidity(BME280_OVERSAMP_1X));
    status = static_cast<s8>(status + bme280_set_oversamp_pressure(BME280_OVERSAMP_2X));
    status = static_cast<s8>(status + bme280_set_oversamp_temperature(BME280_OVERSAMP_4X));
    return static_cast<s8>(status + bme280_set_standby_durn(BME280_STANDBY_TIME_1_MS));
}

// Runs every read and compensation path once after initializing; the compensated values go to
// volatile locals so the calls are kept.
s32 bme280_data_readout_template(void)
{
    s32 status = bme280_initialize_sensor();
    u8 standby = 0;
    status += bme280_get_standby_durn(&standby);
    s32 t = 0, p = 0, h = 0;
    status += bme280_read_uncomp_temperature(&t);
    status += bme280_read_uncomp_pressure(&p);
    status += bme280_read_uncomp_humidity(&h);
    // Reads all three again in one call, overwriting t, p and h from the separate reads.
    status += bme280_read_uncomp_pressure_temperature_humidity(&p, &t, &h);
    [[maybe_unused]] volatile s32 temperature = bme280_compensate_temperature_int32(t);
    [[maybe_unused]] volatile u32 pressure = bme280_compensate_pressure_int32(p);
    [[maybe_unused]] volatile u32 humidity = bme280_compensate_humidity_int32(h);
    u32 p_all = 0, h_all = 0;
    s32 t_all = 0;
    status += bme280_read_pressure_temperature_humidity(&p_all, &t_all, &h_all);
    return status;
}

s8 BME280_I2C_bus_write(u8 dev_addr, u8 reg_addr, u8* reg_data, u8 cnt)
{
    // The driver's result is not passed on, so this returns BME280_OK whatever the transfer did.
    writeI2C(dev_addr, reg_addr, reg_data, cnt);
    return BME280_OK;
}

s8 BME280_I2C_bus_read(u8 dev_addr, u8 reg_addr, u8* reg_data, u8 cnt)
{
    readI2C(dev_addr, reg_addr, reg_data, cnt);
    return BME280_OK;
}

// The frame is arranged as the part expects it and then not sent.
s8 BME280_SPI_bus_write(u8 dev_addr, u8 reg_addr, u8* reg_data, u8 cnt)
{
    u8 frame[kSpiBufferSize];
    u32 n = 0;
    // For example, reg_addr 0xF4 with cnt 2 gives 0x74, data[0], 0x75, data[1]; n + 1 < 64 keeps
    // room for both bytes of a pair.
    for (u32 i = 0; i < cnt && n + 1 < kSpiBufferSize; ++i) {
        frame[n++] = static_cast<u8>((reg_addr + i) & kSpiWriteMask);
        frame[n++] = reg_data[i];
    }
    (void)frame;
    return BME280_OK;
}

s8 BME280_SPI_bus_read(u8 dev_addr, u8 reg_addr, u8* reg_data, u8 cnt)
{
    u8 frame[kSpiBufferSize] = {};
    frame[0] = static_cast<u8>(reg_addr | kSpiReadFlag);
    // frame is zeroed and not exchanged, so the caller receives zeros in up to 63 bytes.
    for (u32 i = 0; i < cnt && i + 1 < kSpiBufferSize; ++i) reg_data[i] = frame[i + 1];
    return BME280_OK;
}

void BME280_delay_msek(u16 msek) { DelayMs(msek); }
