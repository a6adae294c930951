// BMI160 glue. See bmi160_support.h.
#include "bmi160_support.h"

#include "delay.h"
#include "i2c_driver.h"

// Descriptor that i2c_routine or spi_routine fills and bmi160_init receives.
bmi160_t s_bmi160;
// Hold the last samples that a running mode read; the values are not returned to the caller.
bmi160_accel_t accelxyz;
bmi160_gyro_t gyroxyz;

namespace {

// Marks a command or setting in kModes that the mode leaves alone.
constexpr u8 kNone = 0xFF;

// What a running mode does after its power, filter and rate settings.
enum class Then : u8 {
    FifoWithMag,        // FIFO frames of every sensor and the time, watermark interrupt, one FIFO read
    InterruptsThenFifo, // both interrupt pins, then as above without magnetometer frames
    ReadBoth,           // one gyroscope and one accelerometer sample
    MotionWake,         // motion interrupts, gyroscope sleep and wake-up, then both samples
    ReadAccel,          // one accelerometer sample
    ReadBothAndMag,     // both samples and the compensated magnetic field
};

struct RunningMode {
    u8 commands[2];     // power commands (kNone: none)
    u8 command_delay;   // after each command
    u8 accel_bw, gyro_bw;
    u8 gyro_rate, accel_rate;
    Then then;
};

// Indexed by running mode number. Mode 3 powers only the accelerometer, and mode 4 sets just the
// accelerometer's bandwidth and rate. Mode 8 waits 1 ms after its commands instead of 30.
constexpr RunningMode kModes[] = {
    /* 0 */ {{BMI160_CMD_ACCEL_NORMAL, BMI160_CMD_GYRO_NORMAL}, 30, 2, 2, 8, 8, Then::FifoWithMag},
    /* 1 */ {{BMI160_CMD_ACCEL_NORMAL, BMI160_CMD_GYRO_NORMAL}, 30, 2, 2, 8, 8, Then::InterruptsThenFifo},
    /* 2 */ {{BMI160_CMD_ACCEL_NORMAL, BMI160_CMD_GYRO_NORMAL}, 30, 2, 2, 8, 8, Then::ReadBoth},
    /* 3 */ {{BMI160_CMD_ACCEL_NORMAL, kNone}, 30, 2, 2, 8, 8, Then::MotionWake},
    /* 4 */ {{BMI160_CMD_ACCEL_LOW_POWER, BMI160_CMD_GYRO_SUSPEND}, 30, 0, kNone, kNone, 6, Then::ReadAccel},
    /* 5 */ {{BMI160_CMD_ACCEL_NORMAL, BMI160_CMD_GYRO_NORMAL}, 30, 2, 2, 0x0C, 0x0C, Then::ReadBothAndMag},
    /* 6 */ {{BMI160_CMD_ACCEL_NORMAL, BMI160_CMD_GYRO_NORMAL}, 30, 0, 2, 6, 6, Then::ReadBothAndMag},
    /* 7 */ {{BMI160_CMD_ACCEL_NORMAL, BMI160_CMD_GYRO_NORMAL}, 30, 0, 0, 9, 9, Then::ReadBoth},
    /* 8 */ {{BMI160_CMD_ACCEL_NORMAL, BMI160_CMD_GYRO_NORMAL}, 1, 0, 0, 0x0A, 0x0A, Then::ReadBoth},
};

// A configuration call and the pause the part needs after it.
s8 configured(s8 status, u32 delay_ms = 1)
{
    // The configuration call runs as the argument, so the pause follows it.
    bmi160_delay_ms(delay_ms);
    return status;
}

s8 fifo(bool with_mag)
{
    s8 s = 0;
    s += configured(bmi160_set_fifo_header_enable(1));
    if (with_mag) s += configured(bmi160_set_fifo_mag_enable(1));
    s += configured(bmi160_set_fifo_accel_enable(1));
    s += configured(bmi160_set_fifo_gyro_enable(1));
    s += configured(bmi160_set_fifo_time_enable(1));
    s += configured(bmi160_set_fifo_stop_on_full(1));
    // Watermark interrupt set for both interrupt channels, then a watermark of 2.
    s += configured(bmi160_set_intr_fifo_wm(0, 1));
    s += configured(bmi160_set_intr_fifo_wm(1, 1));
    s += configured(bmi160_set_fifo_wm(2));
    // Reads 1024 bytes of FIFO in header mode once the settings are in place.
    return static_cast<s8>(s + bmi160_read_fifo_header_data(1024));
}

s8 read_both()
{
    // Both reads are made even if the gyroscope read fails.
    const s8 s = bmi160_read_gyro_xyz(&gyroxyz);
    return static_cast<s8>(s + bmi160_read_accel_xyz(&accelxyz));
}

} // namespace

s8 i2c_routine(void)
{
    s_bmi160.bus_write = bmi160_i2c_bus_write;
    s_bmi160.bus_read = bmi160_i2c_bus_read;
    // Only the I2C set-up provides a burst read; spi_routine leaves burst_read and dev_addr
    // unchanged.
    s_bmi160.burst_read = bmi160_i2c_burst_read;
    s_bmi160.delay_msec = bmi160_delay_ms;
    s_bmi160.dev_addr = BMI160_I2C_ADDRESS_HIGH;
    return BMI160_OK;
}

s8 spi_routine(void)
{
    s_bmi160.bus_write = bmi160_spi_bus_write;
    s_bmi160.bus_read = bmi160_spi_bus_read;
    s_bmi160.delay_msec = bmi160_delay_ms;
    return BMI160_OK;
}

s8 bmi160_initialize_sensor(void)
{
    s8 status = i2c_routine();
    status = static_cast<s8>(status + bmi160_init(&s_bmi160));
    // Mode 0 starts the magnetometer interface and ends with a FIFO read.
    return static_cast<s8>(status + bmi160_config_running_mode(0));
}

s8 bmi160_config_running_mode(u8 v_running_mode_u8)
{
    // With nine entries, 9 or above returns BMI160_OUT_OF_RANGE before any bus traffic.
    if (v_running_mode_u8 >= sizeof kModes / sizeof kModes[0]) return BMI160_OUT_OF_RANGE;
    const RunningMode& m = kModes[v_running_mode_u8];
    u8 if_mode = 0;
    s8 s = bmi160_get_if_mode(&if_mode);
    // Modes 0, 5 and 6 are those whose step uses the magnetometer. Leaving them from if_mode 2
    // powers the secondary interface down and sets if_mode 0. Entering them from if_mode 0
    // initializes it. Any other if_mode is left as it is.
    const bool mag_modes = v_running_mode_u8 == 0 || v_running_mode_u8 == 5 || v_running_mode_u8 == 6;
    if (!mag_modes && if_mode == 2) {
        s += configured(bmi160_set_bmm150_mag_and_secondary_if_power_mode(1));
        s += configured(bmi160_set_if_mode(0));
    } else if (mag_modes && if_mode == 0) {
        s += configured(bmi160_bmm150_mag_interface_init());
    }

    // Accelerometer command first, then gyroscope, each followed by command_delay ms.
    for (u8 command : m.commands) {
        if (command != kNone) s += configured(bmi160_set_command_register(command), m.command_delay);
    }
    // Bandwidths before rates, gyroscope rate before accelerometer rate.
    if (m.accel_bw != kNone) s += configured(bmi160_set_accel_bw(m.accel_bw));
    if (m.gyro_bw != kNone) s += configured(bmi160_set_gyro_bw(m.gyro_bw));
    if (m.gyro_rate != kNone) s += configured(bmi160_set_gyro_rate(m.gyro_rate));
    if (m.accel_rate != kNone) s += configured(bmi160_set_accel_rate(m.accel_rate));

    switch (m.then) {
    case Then::FifoWithMag: s += fifo(true); break;
    case Then::InterruptsThenFifo:
        s += bmi160_interrupt_configuration();
        s += fifo(false);
        break;
    case Then::ReadBoth: s += read_both(); break;
    case Then::MotionWake:
        // Channels 0 to 2 of each interrupt enable register.
        for (u8 channel = 0; channel < 3; ++channel) s += configured(bmi160_set_intr_enable_0(channel, 1));
        for (u8 channel = 0; channel < 3; ++channel) s += configured(bmi160_set_intr_enable_2(channel, 1));
        s += configured(bmi160_set_gyro_sleep_trigger(4));
        s += configured(bmi160_set_gyro_wake_trigger(2));
        s += configured(bmi160_set_gyro_sleep_state(0));
        s += configured(bmi160_set_gyro_wake_interrupt(0));
        s += read_both();
        break;
    case Then::ReadAccel: s += bmi160_read_accel_xyz(&accelxyz); break;
    case Then::ReadBothAndMag: {
        s += read_both();
        // Zeroed local: the compensated field is discarded when the case ends.
        bmi160_mag_compensated_t field{};
        s += bmi160_bmm150_mag_compensate_xyz(&field);
        break;
    }
    }
    return s;
}

s8 bmi160_interrupt_configuration(void)
{
    // Output enable and level for interrupt pins 0 and 1, each followed by the 1 ms pause.
    s8 s = configured(bmi160_set_output_enable(0, 1));
    s += configured(bmi160_set_output_enable(1, 1));
    s += configured(bmi160_set_intr_level(0, 1));
    s += configured(bmi160_set_intr_level(1, 1));
    return s;
}

s8 bmi160_i2c_bus_read(u8 dev_addr, u8 reg_addr, u8* reg_data, u8 cnt)
{
    // Result of readI2C dropped, as in the write and burst read below.
    readI2C(dev_addr, reg_addr, reg_data, cnt);
    return BMI160_OK;
}

s8 bmi160_i2c_bus_write(u8 dev_addr, u8 reg_addr, u8* reg_data, u8 cnt)
{
    writeI2C(dev_addr, reg_addr, reg_data, cnt);
    return BMI160_OK;
}

s8 bmi160_i2c_burst_read(u8 dev_addr, u8 reg_addr, u8* reg_data, u32 cnt)
{
    // readBurstI2C refuses a count of 0 and makes a count of 1 as a plain read.
    readBurstI2C(dev_addr, reg_addr, reg_data, cnt);
    return BMI160_OK;
}

// The board does not wire the part's SPI: these touch no bus.
s8 bmi160_spi_bus_read(u8 dev_addr, u8 reg_addr, u8* reg_data, u8 cnt) { return BMI160_OK; }
// These leave reg_data untouched, so a read returns the caller's buffer as it was.
s8 bmi160_spi_bus_write(u8 dev_addr, u8 reg_addr, u8* reg_data, u8 cnt) { return BMI160_OK; }

// DelayMs returns at once for 0.
void bmi160_delay_ms(u32 msek) { DelayMs(msek); }
