// Sample records of the inertial sensor: one reading of the accelerometer,
// the gyroscope or the magnetometer, three signed 16-bit axes.
#pragma once
#include <cstdint>

struct bmi160_accel_t {
    int16_t x, y, z;
};
struct bmi160_gyro_t {
    int16_t x, y, z;
};
struct bmi160_mag_t {
    int16_t x, y, z;
};
