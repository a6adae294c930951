// OPT3001 driver: 16-bit registers, most significant byte first on the wire.
#include "opt3001.h"

#include "i2c_driver.h"

namespace {

constexpr uint8_t kAddress = 0x47;
constexpr uint8_t kResult = 0x00;
constexpr uint8_t kConfiguration = 0x01;
constexpr uint8_t kManufacturerId = 0x7E;
constexpr uint8_t kDeviceId = 0x7F;
// Automatic full-scale range, 100 ms conversions, latched flags; the mode
// field continuous (on) or shutdown (off).
constexpr uint16_t kConfigurationOn = 0xC410;
constexpr uint16_t kConfigurationOff = 0xC010;
constexpr uint8_t kConversionReady = 0x80;   // in the low byte of the configuration
constexpr uint16_t kManufacturer = 0x5449;   // "TI" in ASCII
constexpr uint16_t kOpt3001 = 0x3001;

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

} // namespace

bool sensorOpt3001Init(void)
{
    sensorOpt3001Enable(false);
    return true;
}

void sensorOpt3001Enable(bool enable) { write_register(kConfiguration, enable ? kConfigurationOn : kConfigurationOff); }

bool sensorOpt3001Read(uint16_t* rawData)
{
    uint16_t value = 0;
    if (!read_register(kConfiguration, &value)) return false;
    if ((value & kConversionReady) == 0) return false;
    if (!read_register(kResult, &value)) return false;
    *rawData = value;
    return true;
}

bool sensorOpt3001Test(void)
{
    uint16_t value = 0;
    read_register(kManufacturerId, &value);
    if (value != kManufacturer) return false;
    read_register(kDeviceId, &value);
    return value == kOpt3001;
}
