// The sensor bus: eUSCI_B1 as an I2C master at 400 kHz on P6.4 (data) and
// P6.5 (clock), shared by the light, thermopile, inertial and environmental
// sensors. Each transfer is a register write, read or burst read; the calling
// thread starts it and spins while the bus interrupt (EUSCIB1_IRQHandler,
// IRQ 21 at priority 0) moves the bytes.
//
// One set of transfer state serves the whole bus and no lock is taken:
// callers serialise their use of the bus (the exercise programs hold their
// sensor semaphore; bring-up runs before any thread). Transfers are made from
// threads or before launch, never from handlers or periodic events.
#pragma once
#include <cstdint>

#include "driverlib.h"

// State of the current transfer, written by the caller and the bus interrupt.
enum eUSCI_status : uint8_t {
    eUSCI_IDLE = 0,     // no transfer, or the register phase of a read has ended
    eUSCI_SUCCESS = 0,
    eUSCI_BUSY = 1,     // the caller spins while a phase runs
    eUSCI_NACK = 2,     // the addressed device did not acknowledge
    eUSCI_STOP = 3,     // the stop has gone out: the transfer is complete
    eUSCI_START = 4,    // a start was reported (no transfer enables that interrupt)
};

extern "C" {
// Transfer state shared with the bus interrupt.
extern volatile eUSCI_status ui8Status;
extern uint8_t* volatile pData;
extern volatile uint32_t g_ui32ByteCount;
extern volatile unsigned char burstMode;
extern volatile eUSCI_I2C_MasterConfig i2cConfig;

// Records SMCLK for the bit rate, hands P6.4/P6.5 to the module and makes the
// bus interrupt the most urgent. Each transfer configures the module afresh.
void initI2C(void);
// The register number, then ui8ByteCount bytes from Data. 1 on success, 0 if
// a device did not acknowledge or the transfer did not finish.
unsigned char writeI2C(uint8_t ui8Addr, uint8_t ui8Reg, uint8_t* Data, uint8_t ui8ByteCount);
// The register number, then a repeated start and ui8ByteCount bytes into Data.
unsigned char readI2C(uint8_t ui8Addr, uint8_t ui8Reg, uint8_t* Data, uint8_t ui8ByteCount);
// As readI2C for long reads (the stop is requested by the interrupt, not the
// byte counter).
unsigned char readBurstI2C(uint8_t ui8Addr, uint8_t ui8Reg, uint8_t* Data, uint32_t ui32ByteCount);
void EUSCIB1_IRQHandler(void);
}
