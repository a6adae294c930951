// The sensor bus driver. See i2c_driver.h.
//
// A transfer reconfigures the module from i2cConfig, starts, and leaves the
// bytes to the interrupt: the byte counter sends the stop of a write (register
// byte + data) and of a read (data bytes); a burst read counts its bytes down
// in the interrupt and requests the stop itself when one byte remains.
//
// Guards on top of that scheme, each for a way a transfer could go wrong:
// - a not-acknowledge anywhere is remembered for the whole transfer (the
//   status alone can be overwritten by the next phase or by the stop), and a
//   read whose register byte was not acknowledged does not go on to read: the
//   device's register pointer was never set, so its data would be another
//   register's;
// - the interrupt moves bytes only within the caller's buffer: it never loads
//   a byte from beyond a write's data (the transmitter asks for one more
//   after the last), and never stores one beyond a read's buffer;
// - every transfer sets burstMode itself, so a burst that failed part way
//   does not make the next read count down and stop early;
// - a burst read of fewer than two bytes is made as a plain read (the count
//   down would never reach its stop), and one of no bytes is refused;
// - every wait is bounded by polls (not time, so a thread preempted while it
//   waits does not use its allowance up), far above what the bytes take at
//   400 kHz: a device that never answers, or a bus that stays busy, ends the
//   transfer with 0 and the module held in reset instead of hanging.
#include "i2c_driver.h"

#include "msp432_registers.h"

extern "C" {
volatile eUSCI_status ui8Status = eUSCI_IDLE;
uint8_t* volatile pData = nullptr;
volatile uint32_t g_ui32ByteCount = 0;
volatile unsigned char burstMode = 0;
volatile eUSCI_I2C_MasterConfig i2cConfig = {
    EUSCI_B_I2C_CLOCKSOURCE_SMCLK,
    12000000,   // SMCLK, read again by initI2C
    EUSCI_B_I2C_SET_DATA_RATE_400KBPS,
    0,          // byte counter threshold, set per transfer
    EUSCI_B_I2C_SEND_STOP_AUTOMATICALLY_ON_BYTECOUNT_THRESHOLD,
};
}

namespace {

constexpr uint32_t kModule = EUSCI_B1_BASE;
constexpr uint_fast16_t kReceive = EUSCI_B_I2C_RECEIVE_INTERRUPT0;
constexpr uint_fast16_t kTransmit = EUSCI_B_I2C_TRANSMIT_INTERRUPT0;
constexpr uint_fast16_t kStop = EUSCI_B_I2C_STOP_INTERRUPT;
constexpr uint_fast16_t kNack = EUSCI_B_I2C_NAK_INTERRUPT;

// One past the caller's buffer, and whether any phase of this transfer was
// not acknowledged; both shared with the interrupt.
uint8_t* volatile pDataEnd = nullptr;
volatile bool nackSeen = false;

// A byte with its acknowledge is 9 bit times at 400 kHz, about 1100
// processor cycles at 48 MHz; a poll of the status costs at least three.
// Allowing 2000 polls a byte leaves a margin of five or more.
constexpr uint32_t kPollsPerByte = 2000;
// A start with its address, a register byte and a stop, around any data.
constexpr uint32_t kFramingBytes = 3;

void begin_transfer(uint8_t* data, uint32_t count, bool burst)
{
    pData = data;
    pDataEnd = data + count;
    g_ui32ByteCount = burst ? count : 0;
    burstMode = burst ? 1 : 0;
    nackSeen = false;
}

bool wait_for_free_bus()
{
    for (uint32_t polls = 0; polls < kFramingBytes * kPollsPerByte; ++polls) {
        if (I2C_isBusBusy(kModule) == EUSCI_B_I2C_BUS_NOT_BUSY) return true;
    }
    return false;
}

// Configures the module from i2cConfig for the device, with these interrupts.
void configure(uint8_t address, uint_fast16_t interrupts)
{
    const eUSCI_I2C_MasterConfig config = {i2cConfig.selectClockSource, i2cConfig.i2cClk, i2cConfig.dataRate,
                                           i2cConfig.byteCounterThreshold, i2cConfig.autoSTOPGeneration};
    I2C_initMaster(kModule, &config);
    I2C_setSlaveAddress(kModule, address);
    I2C_enableModule(kModule);
    I2C_enableInterrupt(kModule, interrupts);
}

// Spins while a phase is busy; false if it never ended.
bool wait_while_busy(uint32_t bytes)
{
    const uint32_t limit = (bytes + kFramingBytes) * kPollsPerByte;
    for (uint32_t polls = 0; polls < limit; ++polls) {
        if (ui8Status != eUSCI_BUSY) return true;
    }
    return false;
}

// Ends a transfer: its interrupts and the bus interrupt off; a transfer that
// never ended also leaves the module held in reset, which frees the bus.
unsigned char finish(uint_fast16_t interrupts, bool ended)
{
    I2C_disableInterrupt(kModule, interrupts);
    Interrupt_disableInterrupt(INT_EUSCIB1);
    if (!ended) {
        I2C_disableModule(kModule);
        burstMode = 0;
        return 0;
    }
    burstMode = 0;
    return (ui8Status == eUSCI_NACK || nackSeen) ? 0 : 1;
}

// The register phase and then the data phase of a read; the stop comes from
// the byte counter or, in a burst, from the interrupt.
unsigned char read(uint8_t address, uint8_t reg, uint32_t count)
{
    configure(address, kNack | kStop);
    ui8Status = eUSCI_BUSY;
    I2C_masterSendMultiByteStart(kModule, reg);
    Interrupt_enableInterrupt(INT_EUSCIB1);

    // The register byte has moved on once the transmitter is free again.
    bool ended = false;
    for (uint32_t polls = 0; polls < kFramingBytes * kPollsPerByte; ++polls) {
        if (ui8Status != eUSCI_BUSY) {
            ended = true;
            break;
        }
        if (I2C_getInterruptStatus(kModule, kTransmit) != 0) {
            ui8Status = eUSCI_IDLE;
            ended = true;
            break;
        }
    }
    if (!ended || ui8Status == eUSCI_NACK || nackSeen) return finish(kNack | kStop, ended);

    ui8Status = eUSCI_BUSY;
    I2C_masterReceiveStart(kModule);
    I2C_enableInterrupt(kModule, kReceive);
    return finish(kReceive | kStop | kNack, wait_while_busy(count));
}

} // namespace

void initI2C(void)
{
    i2cConfig.i2cClk = CS_getSMCLK();
    GPIO_setAsPeripheralModuleFunctionOutputPin(GPIO_PORT_P6, GPIO_PIN4 | GPIO_PIN5, GPIO_PRIMARY_MODULE_FUNCTION);
    __NVIC_SetPriority(EUSCIB1_IRQn, 0);
}

unsigned char writeI2C(uint8_t ui8Addr, uint8_t ui8Reg, uint8_t* Data, uint8_t ui8ByteCount)
{
    if (!wait_for_free_bus()) return 0;
    begin_transfer(Data, ui8ByteCount, false);
    I2C_disableModule(kModule);
    i2cConfig.byteCounterThreshold = static_cast<uint_fast8_t>(ui8ByteCount + 1);   // the register byte counts
    i2cConfig.autoSTOPGeneration = EUSCI_B_I2C_SEND_STOP_AUTOMATICALLY_ON_BYTECOUNT_THRESHOLD;
    configure(ui8Addr, kNack | kStop | kTransmit);
    ui8Status = eUSCI_BUSY;
    I2C_masterSendMultiByteStart(kModule, ui8Reg);
    Interrupt_enableInterrupt(INT_EUSCIB1);
    return finish(kNack | kStop | kTransmit, wait_while_busy(ui8ByteCount));
}

unsigned char readI2C(uint8_t ui8Addr, uint8_t ui8Reg, uint8_t* Data, uint8_t ui8ByteCount)
{
    if (!wait_for_free_bus()) return 0;
    begin_transfer(Data, ui8ByteCount, false);
    I2C_disableModule(kModule);
    i2cConfig.byteCounterThreshold = ui8ByteCount;
    i2cConfig.autoSTOPGeneration = EUSCI_B_I2C_SEND_STOP_AUTOMATICALLY_ON_BYTECOUNT_THRESHOLD;
    return read(ui8Addr, ui8Reg, ui8ByteCount);
}

unsigned char readBurstI2C(uint8_t ui8Addr, uint8_t ui8Reg, uint8_t* Data, uint32_t ui32ByteCount)
{
    if (ui32ByteCount == 0) return 0;
    if (ui32ByteCount == 1) return readI2C(ui8Addr, ui8Reg, Data, 1);
    if (!wait_for_free_bus()) return 0;
    begin_transfer(Data, ui32ByteCount, true);
    I2C_disableModule(kModule);
    i2cConfig.autoSTOPGeneration = EUSCI_B_I2C_NO_AUTO_STOP;
    return read(ui8Addr, ui8Reg, ui32ByteCount);
}

// Several flags can be pending at one entry; they are handled in this order.
void EUSCIB1_IRQHandler(void)
{
    const uint_fast16_t status = I2C_getEnabledInterruptStatus(kModule);
    I2C_clearInterruptFlag(kModule, status);

    if (status & kNack) {
        I2C_masterSendMultiByteStop(kModule);
        I2C_clearInterruptFlag(kModule, kTransmit);
        ui8Status = eUSCI_NACK;
        nackSeen = true;
    }
    if (status & kStop) {
        ui8Status = eUSCI_STOP;
    }
    if (status & kReceive) {
        const uint8_t byte = I2C_masterReceiveMultiByteNext(kModule);
        uint8_t* const p = pData;
        if (p < pDataEnd) {
            *p = byte;
            pData = p + 1;
        }
        if (burstMode) {
            g_ui32ByteCount = g_ui32ByteCount - 1;
            if (g_ui32ByteCount == 1) {
                burstMode = 0;
                I2C_masterSendMultiByteStop(kModule);   // the byte now coming is the last
            }
        }
    }
    if (status & kTransmit) {
        uint8_t* const p = pData;
        if (p < pDataEnd) {
            I2C_masterSendMultiByteNext(kModule, *p);
            pData = p + 1;
        }
    }
}
