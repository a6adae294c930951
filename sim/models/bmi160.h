// BMI160 inertial sensor at 0x69 (SDO high): accelerometer, gyroscope, their
// FIFO, and a magnetometer behind the secondary interface.
//
// Byte registers; the first byte after a write start is the register
// number, which advances after every byte read or written (except at the FIFO
// data register, 0x24, which gives the FIFO's next byte each time). Modelled:
// chip id 0xD1 (0x00), power status (0x03), data of magnetometer (0x04),
// gyroscope (0x0C) and accelerometer (0x12), x, y, z least significant byte
// first, sensor time (0x18, 39.0625 us a count), status (0x1B), temperature
// (0x20, 1/512 degC from 23 degC), FIFO length and data (0x22, 0x24),
// configuration registers 0x40 to 0x7B kept as written, and the command
// register (0x7E): accelerometer normal 0x11 (ready after 3.8 ms), low power
// 0x12, suspend 0x10; gyroscope normal 0x15 (ready after 80 ms), suspend 0x14;
// magnetometer interface normal 0x19, suspend 0x18; FIFO flush 0xB0; soft
// reset 0xB6. A sensor's data reads 0 until it is running.
//
// Readings come from the board's motion: acceleration in g (a board lying
// flat reads +1 g on z) and rotation rate in deg/s, in the ranges set in
// ACC_RANGE (0x41) and GYR_RANGE (0x43), +-2 g and +-2000 deg/s after reset.
// The FIFO (header mode only) gains one frame per accelerometer output period
// while any of its sensors is enabled in FIFO_CONFIG_1 (0x47).
// The magnetometer answers manual accesses through MAG_IF_2..4 (chip id 0x32
// at its register 0x40 once powered) and reads a field of 0.
#pragma once
#include <array>
#include <cstdint>
#include <deque>

#include "byte_register_target.h"

namespace sim {

class Bmi160 : public ByteRegisterTarget {
public:
    static constexpr uint8_t kAddress = 0x69;
    Bmi160() : ByteRegisterTarget(kAddress, WriteSequence::Burst) {}
    void reset();

    void set_acceleration(double x_g, double y_g, double z_g) { accel_ = {x_g, y_g, z_g}; }
    void set_rotation(double x_dps, double y_dps, double z_dps) { gyro_ = {x_dps, y_dps, z_dps}; }
    void set_temperature(double celsius) { temperature_c_ = celsius; }
    uint8_t reg(uint8_t number) const { return regs_.at(number); }
    uint8_t mag_reg(uint8_t number) const { return mag_.at(number); }

private:
    bool started(bool read) override;
    uint8_t select_register(uint8_t number) override { return number & 0x7F; }
    void write_register(uint8_t reg, uint8_t value) override;
    uint8_t read_register(uint8_t reg) override;
    uint8_t next_register(uint8_t reg) const override;
    bool accel_running() const;
    bool gyro_running() const;
    int16_t accel_count(double g) const;
    int16_t gyro_count(double dps) const;
    void latch_data();
    void command(uint8_t code);
    void fill_fifo();
    uint64_t fifo_period_ns() const;
    uint8_t fifo_byte();

    std::array<uint8_t, 128> regs_{};
    std::array<uint8_t, 128> mag_{};
    std::array<double, 3> accel_{0, 0, 1}, gyro_{0, 0, 0};
    double temperature_c_ = 23.0;
    uint8_t accel_mode_ = 0, gyro_mode_ = 0;   // 0 suspend, 1 normal, 2 low power
    uint64_t accel_ready_ns_ = 0, gyro_ready_ns_ = 0;
    std::deque<uint8_t> fifo_;
    uint64_t fifo_next_frame_ns_ = 0;
};

} // namespace sim
