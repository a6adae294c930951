// OPT3001 ambient light sensor on the sensor bus (address 0x47). Readings are
// the raw result register: exponent in bits 15-12, fraction in bits 11-0.
#pragma once
#include <cstdint>

extern "C" {
// Switches the sensor off; always true.
bool sensorOpt3001Init(void);
// Continuous 100 ms conversions with automatic range (true), or off.
void sensorOpt3001Enable(bool enable);
// True when a finished conversion was read into rawData; rawData is written
// only then.
bool sensorOpt3001Read(uint16_t* rawData);
// True when the manufacturer and device ids are the part's.
bool sensorOpt3001Test(void);
}
