// Back channel: the serial console on eUSCI_A0 (P1.2 receive, P1.3 transmit),
// 115200 baud, 8 data bits, no parity, one stop bit, and its one-line reports.
// Each report is one JSON-like line ending in carriage return and line feed,
// sent whole before the call returns. The reports share one buffer and the
// port without a lock: two reports must not overlap.
#pragma once
#include <cstdint>

#include "bmi160_samples.h"
#include "driverlib.h"

enum BackChannelTextStyle_t : uint8_t {
    BackChannel_Info = 0,
    BackChannel_Warning = 1,
    BackChannel_Error = 2,
};

extern "C" {
// Formatting buffer shared by every report.
extern unsigned char backChannelStringBuff[255];
// The port's settings: SMCLK at 12 MHz to 115200 baud, 8N1.
extern const eUSCI_UART_Config backChannelUart115200Config;

void BackChannelInit(void);
// { "<style>" : "<string>" }; a style outside the three prints as info.
void BackChannelPrint(const unsigned char* string, BackChannelTextStyle_t textStyle);
void BackChannelPrintIntVariable(const char* name, int32_t value);
void BackChannelEventTrigger(uint8_t eventNumber);
void BackChannelOpt3001PrintRaw(uint16_t rawData);
void BackupChannelTmp007PrintRaw(uint16_t rawAmbTemp, uint16_t rawObjTemp);
void BackupChannelBmi160PrintAccel(const bmi160_accel_t* accel);
void BackupChannelBmi160PrintGyro(const bmi160_gyro_t* gyro);
void BackupChannelBmi160PrintMag(const bmi160_mag_t* mag);
}
