// TMP007 driver: 16-bit registers, most significant byte first on the wire.
#include "tmp007.h"

#include "i2c_driver.h"

namespace {

constexpr uint8_t kAddress = 0x40;
constexpr uint8_t kDieTemperature = 0x01;
constexpr uint8_t kConfiguration = 0x02;
constexpr uint8_t kObjectTemperature = 0x03;
constexpr uint8_t kStatus = 0x04;
constexpr uint8_t kStatusMaskAndEnable = 0x05;
constexpr uint8_t kTransientCoefficient0 = 0x11;
constexpr uint8_t kTransientCoefficient1 = 0x12;
constexpr uint8_t kDeviceId = 0x1F;
constexpr uint16_t kConfigurationOn = 0x1040;   // conversions on, transient correction on
constexpr uint16_t kConfigurationOff = 0x0000;
constexpr uint16_t kConversionReadyAlert = 0xC000;
constexpr uint16_t kConversionReady = 0x4000;   // in the status register
constexpr uint16_t kTmp007 = 0x0078;

// Die temperature bytes, then object temperature bytes, kept between reads:
// a read that finds no fresh conversion reports the previous values.
uint8_t buf[4];
uint16_t val;

bool write_register(uint8_t reg, uint16_t value)
{
    uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)};
    return writeI2C(kAddress, reg, bytes, 2) != 0;
}

bool read_register(uint8_t reg, uint16_t* value)
{
    uint8_t bytes[2] = {0, 0};
    const bool ok = readI2C(kAddress, reg, bytes, 2) != 0;
    *value = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
    return ok;
}

// 14 bits of two's complement in bits 15-2, sign-extended to 16 bits.
uint16_t temperature(uint8_t high, uint8_t low)
{
    uint16_t value = static_cast<uint16_t>((high << 6) | (low >> 2));
    if (high & 0x80) value |= 0xF000;
    return value;
}

} // namespace

bool sensorTmp007Init(void) { return sensorTmp007Enable(false); }

bool sensorTmp007Enable(bool enable)
{
    write_register(kConfiguration, enable ? kConfigurationOn : kConfigurationOff);
    write_register(kTransientCoefficient0, 0x0000);
    return write_register(kTransientCoefficient1, 0x0000);
}

bool sensorTmp007EnableInterruptConversion(bool enable)
{
    return write_register(kStatusMaskAndEnable, enable ? kConversionReadyAlert : 0x0000);
}

bool sensorTmp007Read(uint16_t* rawTemp, uint16_t* rawObjTemp)
{
    bool fresh = read_register(kStatus, &val) && (val & kConversionReady) != 0;
    if (fresh) {
        fresh = readI2C(kAddress, kDieTemperature, &buf[0], 2) != 0;
        if (fresh) fresh = readI2C(kAddress, kObjectTemperature, &buf[2], 2) != 0;
    }
    *rawTemp = temperature(buf[0], buf[1]);
    *rawObjTemp = temperature(buf[2], buf[3]);
    return fresh;
}

bool sensorTmp007Test(void)
{
    read_register(kDeviceId, &val);
    if (val != kTmp007) return false;
    sensorTmp007Enable(true);
    read_register(kConfiguration, &val);
    if (val != kConfigurationOn) return false;
    sensorTmp007Enable(false);
    read_register(kConfiguration, &val);
    return val == kConfigurationOff;
}
