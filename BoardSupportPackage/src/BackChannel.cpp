// Back channel: the port is opened in bring-up; every report formats one line
// into the shared buffer (at most 254 characters: a longer line loses its end,
// line ending included) and sends it byte by byte, each byte waiting for the
// transmitter.
#include "BackChannel.h"

#include <cstdio>

#include "driverlib.h"
#include "msp432_registers.h"

// 255 bytes: snprintf writes at most 254 characters plus the terminating zero, and send_buffer
// relies on that zero to stop.
unsigned char backChannelStringBuff[255];

// SMCLK (12 MHz) / (16 x 6.5) = 115385 baud, within 0.2 % of 115200.
const eUSCI_UART_Config backChannelUart115200Config = {
    EUSCI_A_UART_CLOCKSOURCE_SMCLK,
    6,   // clock prescaler
    8,   // first modulation stage: 8/16
    0,   // second modulation stage
    EUSCI_A_UART_NO_PARITY,
    EUSCI_A_UART_LSB_FIRST,
    EUSCI_A_UART_ONE_STOP_BIT,
    EUSCI_A_UART_MODE,
    EUSCI_A_UART_OVERSAMPLING_BAUDRATE_GENERATION,
};

namespace {

// snprintf needs char*, while the shared buffer is declared unsigned char for its C users.
char* buffer() { return reinterpret_cast<char*>(backChannelStringBuff); }

void send_buffer()
{
    // Stops at the zero snprintf always writes, so a truncated line goes out without its line
    // ending.
    for (const unsigned char* p = backChannelStringBuff; *p != 0; ++p) {
        UART_transmitData(EUSCI_A0_BASE, *p);
    }
}

const char* style_word(BackChannelTextStyle_t style)
{
    switch (style) {
    case BackChannel_Warning: return "warning";
    case BackChannel_Error: return "error";
    default: return "info";
    }
}

} // namespace

void BackChannelInit(void)
{
    // SMCLK must already be at 12 MHz (the Clocks step runs before BackChannel in bring-up) for
    // the prescaler of 6 to give 115200 baud.
    GPIO_setAsPeripheralModuleFunctionInputPin(GPIO_PORT_P1, GPIO_PIN2 | GPIO_PIN3, GPIO_PRIMARY_MODULE_FUNCTION);
    UART_initModule(EUSCI_A0_BASE, &backChannelUart115200Config);
    UART_enableModule(EUSCI_A0_BASE);
}

void BackChannelPrint(const unsigned char* string, BackChannelTextStyle_t textStyle)
{
    // Example: string "ok" with BackChannel_Error sends { "error" : "ok" } followed by carriage
    // return and line feed.
    snprintf(buffer(), sizeof backChannelStringBuff, "{ \"%s\" : \"%s\" }\r\n", style_word(textStyle),
             reinterpret_cast<const char*>(string));
    send_buffer();
}

void BackChannelPrintIntVariable(const char* name, int32_t value)
{
    snprintf(buffer(), sizeof backChannelStringBuff, "{ \"variable\" : { \"name\" : \"%s\", \"value\" : %d } }\r\n",
             name, static_cast<int>(value));
    send_buffer();
}

void BackChannelEventTrigger(uint8_t eventNumber)
{
    // uint8_t is promoted to int, so the event prints as 0 to 255.
    snprintf(buffer(), sizeof backChannelStringBuff, "{ \"event\" : %d }\r\n", eventNumber);
    send_buffer();
}

void BackChannelOpt3001PrintRaw(uint16_t rawData)
{
    // uint16_t promotes to int, so the raw word prints unsigned, 0 to 65535.
    snprintf(buffer(), sizeof backChannelStringBuff, "{ \"opt3001\" : %d }\r\n", rawData);
    send_buffer();
}

void BackupChannelTmp007PrintRaw(uint16_t rawAmbTemp, uint16_t rawObjTemp)
{
    // Both raw values print as 0..65535, so a negative count, sign-extended to 16 bits, appears
    // above 32767 (a count of -1 prints as 65535).
    snprintf(buffer(), sizeof backChannelStringBuff, "{ \"tmp007\" : { \"ambient\" : %d, \"object\" : %d } }\r\n",
             rawAmbTemp, rawObjTemp);
    send_buffer();
}

void BackupChannelBmi160PrintAccel(const bmi160_accel_t* accel)
{
    // The axis fields go through %d after promotion; accel is dereferenced without a check, so it
    // must point to a sample.
    snprintf(buffer(), sizeof backChannelStringBuff,
             "{ \"bmi160_accel\" : { \"x\" : %d, \"y\" : %d, \"z\" : %d } }\r\n", accel->x, accel->y, accel->z);
    send_buffer();
}

void BackupChannelBmi160PrintGyro(const bmi160_gyro_t* gyro)
{
    snprintf(buffer(), sizeof backChannelStringBuff,
             "{ \"bmi160_gyro\" : { \"x\" : %d, \"y\" : %d, \"z\" : %d } }\r\n", gyro->x, gyro->y, gyro->z);
    send_buffer();
}

void BackupChannelBmi160PrintMag(const bmi160_mag_t* mag)
{
    snprintf(buffer(), sizeof backChannelStringBuff,
             "{ \"bmi160_mag\" : { \"x\" : %d, \"y\" : %d, \"z\" : %d } }\r\n", mag->x, mag->y, mag->z);
    send_buffer();
}
