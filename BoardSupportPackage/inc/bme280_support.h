// Glue between our BME280 API and the board: the sensor's bus and delay
// hooks on the sensor bus (address 0x77) and its start-up.
#pragma once
#include "bme280.h"

extern "C" {
extern bme280_t bme280;

// I2C hooks, the API started, normal mode, oversampling humidity x1,
// pressure x2, temperature x4, shortest standby; the sum of the statuses.
s8 bme280_initialize_sensor(void);
// Start-up again, then every reading once, compensated; the values are dropped.
s32 bme280_data_readout_template(void);
s8 I2C_routine(void);
s8 SPI_routine(void);

// Hooks. The bus hooks report success whatever the bus did.
s8 BME280_I2C_bus_write(u8 dev_addr, u8 reg_addr, u8* reg_data, u8 cnt);
s8 BME280_I2C_bus_read(u8 dev_addr, u8 reg_addr, u8* reg_data, u8 cnt);
s8 BME280_SPI_bus_write(u8 dev_addr, u8 reg_addr, u8* reg_data, u8 cnt);
s8 BME280_SPI_bus_read(u8 dev_addr, u8 reg_addr, u8* reg_data, u8 cnt);
void BME280_delay_msek(u16 msek);
}
