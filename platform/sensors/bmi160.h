// Our BMI160 inertial sensor API: accelerometer and gyroscope, the sensor's
// FIFO, its interrupt set-up, and the magnetometer behind its secondary
// interface. Written from the part's datasheet. Every call reaches the part
// through the bus and delay hooks of the bmi160_t handed to bmi160_init, and
// returns a status: BMI160_OK, or the sum of the hooks' statuses, or an error
// below when there is no device or an argument is out of range.
//
// Raw counts are in the ranges the part starts with: +-2 g (16384 counts per
// g) and +-2000 deg/s (16.4 counts per deg/s).
#pragma once
#include "bmi160_samples.h"
#include "sensor_types.h"

constexpr s8 BMI160_OK = 0;
constexpr s8 BMI160_OUT_OF_RANGE = -2;
constexpr s8 BMI160_NO_DEVICE = -127;

// I2C addresses: SDO low or high (the board ties it high).
constexpr u8 BMI160_I2C_ADDRESS_LOW = 0x68;
constexpr u8 BMI160_I2C_ADDRESS_HIGH = 0x69;
constexpr u8 BMI160_CHIP_ID = 0xD1;

// Command register codes (bmi160_set_command_register).
constexpr u8 BMI160_CMD_ACCEL_SUSPEND = 0x10;
constexpr u8 BMI160_CMD_ACCEL_NORMAL = 0x11;
constexpr u8 BMI160_CMD_ACCEL_LOW_POWER = 0x12;
constexpr u8 BMI160_CMD_GYRO_SUSPEND = 0x14;
constexpr u8 BMI160_CMD_GYRO_NORMAL = 0x15;
constexpr u8 BMI160_CMD_GYRO_FAST_START_UP = 0x17;
constexpr u8 BMI160_CMD_MAG_IF_SUSPEND = 0x18;
constexpr u8 BMI160_CMD_MAG_IF_NORMAL = 0x19;
constexpr u8 BMI160_CMD_FIFO_FLUSH = 0xB0;
constexpr u8 BMI160_CMD_SOFT_RESET = 0xB6;

// Bus hooks: device address, first register, bytes, count; 0 for success.
using bmi160_bus_fn = s8 (*)(u8 dev_addr, u8 reg_addr, u8* reg_data, u8 cnt);
using bmi160_burst_fn = s8 (*)(u8 dev_addr, u8 reg_addr, u8* reg_data, u32 cnt);
using bmi160_delay_fn = void (*)(u32 msek);

struct bmi160_t {
    u8 chip_id;             // read by bmi160_init
    u8 dev_addr;
    u8 mag_manual_enable;   // 1 while the secondary interface is in manual mode
    bmi160_bus_fn bus_write;
    bmi160_bus_fn bus_read;
    bmi160_burst_fn burst_read;
    bmi160_delay_fn delay_msec;
};

// Compensated magnetic field, in 1/16 uT.
struct bmi160_mag_compensated_t {
    s32 x, y, z;
};

// What the last FIFO read found: frames of each kind, the last sample of each
// sensor, and the sensor time of the last time frame.
struct bmi160_fifo_summary_t {
    u16 bytes_read;
    u16 accel_frames, gyro_frames, mag_frames;
    u16 skipped_frames;
    bmi160_accel_t last_accel;
    bmi160_gyro_t last_gyro;
    bmi160_mag_t last_mag;
    u32 sensor_time;
};
extern bmi160_fifo_summary_t bmi160_fifo_summary;

// Keeps the device, reads its chip id into chip_id, leaves manual mode off.
s8 bmi160_init(bmi160_t* bmi160);
s8 bmi160_read_reg(u8 reg_addr, u8* data, u8 len);
s8 bmi160_write_reg(u8 reg_addr, u8* data, u8 len);
s8 bmi160_set_command_register(u8 command);

// Interface: IF_CONF's mode field (0 primary only, 1 I2C OIS, 2 primary and
// magnetometer); the secondary interface's power (0 suspend, 1 normal).
s8 bmi160_get_if_mode(u8* if_mode);
s8 bmi160_set_if_mode(u8 if_mode);
s8 bmi160_set_bmm150_mag_and_secondary_if_power_mode(u8 power_mode);
// Secondary interface on, the magnetometer woken and checked, its trim values
// read, and the interface left reading its data every output period.
s8 bmi160_bmm150_mag_interface_init(void);
s8 bmi160_bmm150_mag_compensate_xyz(bmi160_mag_compensated_t* field);

// Filter and rate codes: bandwidth (accelerometer 0..7, gyroscope 0..3);
// output rate 1..13 is 100 / 2^(8 - code) Hz (8: 100 Hz).
s8 bmi160_set_accel_bw(u8 bw);
s8 bmi160_set_gyro_bw(u8 bw);
s8 bmi160_set_accel_rate(u8 rate);
s8 bmi160_set_gyro_rate(u8 rate);

// Samples.
s8 bmi160_read_accel_x(s16* x);
s8 bmi160_read_accel_y(s16* y);
s8 bmi160_read_accel_z(s16* z);
s8 bmi160_read_gyro_x(s16* x);
s8 bmi160_read_gyro_y(s16* y);
s8 bmi160_read_gyro_z(s16* z);
s8 bmi160_read_accel_xyz(bmi160_accel_t* accel);
s8 bmi160_read_gyro_xyz(bmi160_gyro_t* gyro);
s8 bmi160_read_mag_xyz(bmi160_mag_t* mag);

// FIFO: frame contents (each 0 or 1), stop when full, watermark in units of
// four bytes, and a read of at most user_length bytes in header mode,
// summarised in bmi160_fifo_summary.
s8 bmi160_set_fifo_header_enable(u8 enable);
s8 bmi160_set_fifo_mag_enable(u8 enable);
s8 bmi160_set_fifo_accel_enable(u8 enable);
s8 bmi160_set_fifo_gyro_enable(u8 enable);
s8 bmi160_set_fifo_time_enable(u8 enable);
s8 bmi160_set_fifo_stop_on_full(u8 enable);
s8 bmi160_set_fifo_wm(u8 watermark);
s8 bmi160_read_fifo_header_data(u16 user_length);

// Interrupts; channel 0 is INT1, 1 is INT2. Enable groups 0 (any-motion x, y,
// z by channel 0..2) and 2 (no-motion x, y, z by channel 0..2).
s8 bmi160_set_intr_fifo_wm(u8 channel, u8 enable);
s8 bmi160_set_output_enable(u8 channel, u8 enable);
s8 bmi160_set_intr_level(u8 channel, u8 active_high);
s8 bmi160_set_intr_enable_0(u8 channel, u8 enable);
s8 bmi160_set_intr_enable_2(u8 channel, u8 enable);

// Gyroscope sleep and wake-up (PMU_TRIGGER): the trigger conditions, the
// sleep state (0 fast start-up, 1 suspend) and the wake-up interrupt.
s8 bmi160_set_gyro_sleep_trigger(u8 trigger);
s8 bmi160_set_gyro_wake_trigger(u8 trigger);
s8 bmi160_set_gyro_sleep_state(u8 state);
s8 bmi160_set_gyro_wake_interrupt(u8 enable);
