// TMP007 infrared thermopile sensor on the sensor bus (address 0x40).
// Readings are raw: 14-bit two's complement counts of 1/32 degC, sign-extended
// to 16 bits.
#pragma once
#include <cstdint>

extern "C" {
// Switches the sensor off; the result of that.
bool sensorTmp007Init(void);
// Conversions with transient correction on (true), or off; the result of the
// last bus write.
bool sensorTmp007Enable(bool enable);
// The alert pin on conversion-ready (true), or not.
bool sensorTmp007EnableInterruptConversion(bool enable);
// Die and object temperature; true when a fresh conversion was read. When the
// sensor was not ready both outputs repeat the previous values.
bool sensorTmp007Read(uint16_t* rawTemp, uint16_t* rawObjTemp);
// True when the device id and the configuration read back as written; leaves
// the sensor off.
bool sensorTmp007Test(void);
}
