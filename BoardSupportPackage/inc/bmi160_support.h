// Glue between our BMI160 API and the board: the sensor's bus and delay
// hooks on the sensor bus (address 0x69), its start-up and its running modes.
#pragma once
#include "bmi160.h"

extern "C" {
extern bmi160_t s_bmi160;
extern bmi160_accel_t accelxyz;
extern bmi160_gyro_t gyroxyz;

// I2C hooks and address into s_bmi160, the API started, running mode 0; the
// sum of the statuses.
s8 bmi160_initialize_sensor(void);
// Running modes 0 to 8 (bring-up uses 0): power, filters, rates and what
// follows; the sum of the statuses.
s8 bmi160_config_running_mode(u8 v_running_mode_u8);
// Both interrupt pins as active-high outputs.
s8 bmi160_interrupt_configuration(void);
s8 i2c_routine(void);
s8 spi_routine(void);

// Hooks. The bus hooks report success whatever the bus did.
s8 bmi160_i2c_bus_read(u8 dev_addr, u8 reg_addr, u8* reg_data, u8 cnt);
s8 bmi160_i2c_bus_write(u8 dev_addr, u8 reg_addr, u8* reg_data, u8 cnt);
s8 bmi160_i2c_burst_read(u8 dev_addr, u8 reg_addr, u8* reg_data, u32 cnt);
s8 bmi160_spi_bus_read(u8 dev_addr, u8 reg_addr, u8* reg_data, u8 cnt);
s8 bmi160_spi_bus_write(u8 dev_addr, u8 reg_addr, u8* reg_data, u8 cnt);
void bmi160_delay_ms(u32 msek);
}
