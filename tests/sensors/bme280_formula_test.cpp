// The BME280 API's temperature formula against the datasheet's worked
// example, with the trimming values served by stand-in bus hooks.
#include <gtest/gtest.h>

#include "bme280.h"

namespace {

// Trimming registers 0x88.. and 0xE1.. as the part would hold them: dig_T1
// 27504, dig_T2 26435, dig_T3 -1000, little-endian; the rest 0.
u8 registers[256];

s8 read_registers(u8, u8 reg, u8* data, u8 count)
{
    for (u8 i = 0; i < count; ++i) data[i] = registers[static_cast<u8>(reg + i)];
    return 0;
}

s8 ignore_write(u8, u8, u8*, u8) { return 0; }

} // namespace

TEST(Bme280Formula, DatasheetExampleGives25Point08Degrees)
{
    const u8 trimming[] = {0x70, 0x6B, 0x43, 0x67, 0x18, 0xFC};
    for (u8 i = 0; i < sizeof trimming; ++i) registers[0x88 + i] = trimming[i];
    registers[0xD0] = 0x60;
    bme280_t device{};
    device.dev_addr = 0x77;
    device.bus_read = read_registers;
    device.bus_write = ignore_write;
    ASSERT_EQ(bme280_init(&device), BME280_OK);
    EXPECT_EQ(device.cal_param.dig_T1, 27504);
    EXPECT_EQ(device.cal_param.dig_T2, 26435);
    EXPECT_EQ(device.cal_param.dig_T3, -1000);
    EXPECT_EQ(bme280_compensate_temperature_int32(519888), 2508);
    EXPECT_EQ(device.cal_param.t_fine, 128422);
}
