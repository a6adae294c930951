// Bring-up of one build (its program's bsp_settings.h) on the simulated
// board: it completes, every sensor it starts acknowledges each byte and ends
// in the settings the start-ups give it, the sensor APIs read the parts'
// identities, and the models saw nothing the parts would refuse. A build
// without sensor start-ups addresses none.
#include <gtest/gtest.h>

#include <string>

#include "bme280_support.h"
#include "bmi160_support.h"
#include "bsp_build.h"
#include "bsp_test_board.h"

namespace {

s8 accel_status = -1;
s16 accel_z = 0;

bool starts_sensors() { return bsp::kBuild.bring_up != bsp::BringUp::NoSensors; }

} // namespace

TEST(SensorBringUp, CompletesAndEverySensorAnswers)
{
    testing::internal::CaptureStderr();
    bsp_test::boot([] {
        if (starts_sensors()) accel_status = bmi160_read_accel_z(&accel_z);
    });
    sim::run_for_ms(10);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(bsp_test::finished);
    sim::BoardModels& b = sim::board();
    const std::string wire = b.sensor_bus.wire_text();
    for (const char* part : {"eUSCI_B1", "OPT3001", "TMP007", "BMI160", "BME280"}) {
        EXPECT_EQ(log.find(part), std::string::npos) << log;
    }
    if (!starts_sensors()) {
        EXPECT_EQ(wire, "");
        return;
    }
    EXPECT_EQ(wire.find('!'), std::string::npos) << wire;
    for (const char* address : {"S47W", "S40W", "S69W", "S77W"}) EXPECT_NE(wire.find(address), std::string::npos);
    EXPECT_EQ(b.light.configuration() & 0xFE1Fu, 0xC410u);   // continuous, 100 ms, automatic range
    EXPECT_EQ(b.thermopile.configuration(), 0x1040u);
    EXPECT_EQ(b.thermopile.coefficient(0x11), 0u);
    EXPECT_EQ(b.thermopile.coefficient(0x12), 0u);
    EXPECT_EQ(s_bmi160.chip_id, 0xD1);
    EXPECT_EQ(b.inertial.reg(0x40), 0x28);   // accelerometer: normal filter, 100 Hz
    EXPECT_EQ(b.inertial.reg(0x42), 0x28);   // gyroscope: normal filter, 100 Hz
    EXPECT_EQ(b.inertial.reg(0x47), 0xF3);   // FIFO: gyro, accel, mag, header, time, stop on full
    EXPECT_EQ(bme280.chip_id, 0x60);
    EXPECT_EQ(bme280.cal_param.dig_T1, 27504);
    EXPECT_EQ(b.environmental.reg(0xF2), 0x01);   // humidity x1
    EXPECT_EQ(b.environmental.reg(0xF4), 0x6B);   // temperature x4, pressure x2, normal mode
    EXPECT_EQ(b.environmental.reg(0xF5) >> 5, 0);  // shortest standby
    EXPECT_EQ(accel_status, 0);
    EXPECT_NEAR(accel_z, 16384, 2);   // lying flat: 1 g on z
}
