// Our own driver-library layer: the peripheral calls the firmware makes, with
// the names and argument codes the board code uses, written at register level
// on msp432_registers.h. The same code runs on the chip and the simulated board.
#pragma once
#include <cstdint>

#include "irq_numbers.h"
#include "msp432_registers.h"
#include "nvic.h"

extern "C" {

// ---- Watchdog ----------------------------------------------------------------
void WDT_A_holdTimer(void);
void WDT_A_clearTimer(void);

// ---- Clock system --------------------------------------------------------------
constexpr uint32_t CS_ACLK = 0x01;
constexpr uint32_t CS_MCLK = 0x02;
constexpr uint32_t CS_HSMCLK = 0x04;
constexpr uint32_t CS_SMCLK = 0x08;
constexpr uint32_t CS_DCOCLK_SELECT = 3;
constexpr uint32_t CS_HFXTCLK_SELECT = 5;
constexpr uint32_t CS_CLOCK_DIVIDER_1 = 0x00000000;
constexpr uint32_t CS_CLOCK_DIVIDER_2 = 0x10000000;
constexpr uint32_t CS_CLOCK_DIVIDER_4 = 0x20000000;
constexpr uint32_t CS_CLOCK_DIVIDER_8 = 0x30000000;
constexpr uint32_t CS_CLOCK_DIVIDER_16 = 0x40000000;
constexpr uint32_t CS_CLOCK_DIVIDER_32 = 0x50000000;
constexpr uint32_t CS_CLOCK_DIVIDER_64 = 0x60000000;
constexpr uint32_t CS_CLOCK_DIVIDER_128 = 0x70000000;
// DCO centre frequencies: the DCO range select field of CSCTL0.
constexpr uint32_t CS_DCO_FREQUENCY_1_5 = 0x00000000;
constexpr uint32_t CS_DCO_FREQUENCY_3 = 0x00010000;
constexpr uint32_t CS_DCO_FREQUENCY_6 = 0x00020000;
constexpr uint32_t CS_DCO_FREQUENCY_12 = 0x00030000;
constexpr uint32_t CS_DCO_FREQUENCY_24 = 0x00040000;
constexpr uint32_t CS_DCO_FREQUENCY_48 = 0x00050000;

void CS_setExternalClockSourceFrequency(uint32_t lfxt_hz, uint32_t hfxt_hz);
bool CS_startHFXT(bool bypass);
void CS_initClockSignal(uint32_t signal, uint32_t source, uint32_t divider);
// Sets the DCO's range to one of the CS_DCO_FREQUENCY_ centres, tuning at 0.
void CS_setDCOCenteredFrequency(uint32_t dcoFreq);
uint32_t CS_getMCLK(void);
uint32_t CS_getHSMCLK(void);
uint32_t CS_getSMCLK(void);

// ---- Power control ----------------------------------------------------------------
bool PCM_setCoreVoltageLevel(uint32_t level);
uint32_t PCM_getCoreVoltageLevel(void);

// ---- Flash controller ---------------------------------------------------------------
constexpr uint32_t FLASH_BANK0 = 0x00;
constexpr uint32_t FLASH_BANK1 = 0x01;
void FlashCtl_setWaitState(uint32_t bank, uint32_t wait_states);

// ---- Timer32 -------------------------------------------------------------------------
constexpr uint32_t TIMER32_PRESCALER_1 = 0x00;
constexpr uint32_t TIMER32_PRESCALER_16 = 0x04;
constexpr uint32_t TIMER32_PRESCALER_256 = 0x08;
constexpr uint32_t TIMER32_16BIT = 0x00;
constexpr uint32_t TIMER32_32BIT = 0x02;
constexpr uint32_t TIMER32_FREE_RUN_MODE = 0x00;
constexpr uint32_t TIMER32_PERIODIC_MODE = 0x40;
void Timer32_initModule(uint32_t timer, uint32_t prescaler, uint32_t resolution, uint32_t mode);
void Timer32_setCount(uint32_t timer, uint32_t count);
uint32_t Timer32_getValue(uint32_t timer);
void Timer32_startTimer(uint32_t timer, bool one_shot);
void Timer32_haltTimer(uint32_t timer);
void Timer32_enableInterrupt(uint32_t timer);
void Timer32_disableInterrupt(uint32_t timer);
void Timer32_clearInterruptFlag(uint32_t timer);

// ---- Digital I/O ---------------------------------------------------------------------
constexpr uint32_t GPIO_PORT_P1 = 1;
constexpr uint32_t GPIO_PORT_P2 = 2;
constexpr uint32_t GPIO_PORT_P3 = 3;
constexpr uint32_t GPIO_PORT_P4 = 4;
constexpr uint32_t GPIO_PORT_P5 = 5;
constexpr uint32_t GPIO_PORT_P6 = 6;
constexpr uint32_t GPIO_PORT_P7 = 7;
constexpr uint32_t GPIO_PORT_P8 = 8;
constexpr uint32_t GPIO_PORT_P9 = 9;
constexpr uint32_t GPIO_PORT_P10 = 10;
constexpr uint32_t GPIO_PORT_PJ = 11;
constexpr uint32_t GPIO_PIN0 = 0x01;
constexpr uint32_t GPIO_PIN1 = 0x02;
constexpr uint32_t GPIO_PIN2 = 0x04;
constexpr uint32_t GPIO_PIN3 = 0x08;
constexpr uint32_t GPIO_PIN4 = 0x10;
constexpr uint32_t GPIO_PIN5 = 0x20;
constexpr uint32_t GPIO_PIN6 = 0x40;
constexpr uint32_t GPIO_PIN7 = 0x80;
constexpr uint32_t GPIO_PRIMARY_MODULE_FUNCTION = 0x01;
constexpr uint32_t GPIO_SECONDARY_MODULE_FUNCTION = 0x02;
constexpr uint32_t GPIO_TERTIARY_MODULE_FUNCTION = 0x03;
constexpr uint32_t GPIO_LOW_TO_HIGH_TRANSITION = 0x00;
constexpr uint32_t GPIO_HIGH_TO_LOW_TRANSITION = 0x01;
constexpr uint8_t GPIO_INPUT_PIN_LOW = 0x00;
constexpr uint8_t GPIO_INPUT_PIN_HIGH = 0x01;
void GPIO_setAsPeripheralModuleFunctionOutputPin(uint32_t port, uint32_t pins, uint32_t mode);
void GPIO_setAsPeripheralModuleFunctionInputPin(uint32_t port, uint32_t pins, uint32_t mode);
void GPIO_setAsOutputPin(uint32_t port, uint32_t pins);
void GPIO_setAsInputPin(uint32_t port, uint32_t pins);
void GPIO_setAsInputPinWithPullUpResistor(uint32_t port, uint32_t pins);
void GPIO_setAsInputPinWithPullDownResistor(uint32_t port, uint32_t pins);
void GPIO_setOutputHighOnPin(uint32_t port, uint32_t pins);
void GPIO_setOutputLowOnPin(uint32_t port, uint32_t pins);
void GPIO_toggleOutputOnPin(uint32_t port, uint32_t pins);
uint8_t GPIO_getInputPinValue(uint32_t port, uint32_t pins);
void GPIO_interruptEdgeSelect(uint32_t port, uint32_t pins, uint32_t edge);
void GPIO_enableInterrupt(uint32_t port, uint32_t pins);
void GPIO_disableInterrupt(uint32_t port, uint32_t pins);
void GPIO_clearInterruptFlag(uint32_t port, uint32_t pins);
uint32_t GPIO_getInterruptStatus(uint32_t port, uint32_t pins);
uint32_t GPIO_getEnabledInterruptStatus(uint32_t port);

// ---- Interrupt controller (driver-library numbers: 16 + device line) --------------
constexpr uint32_t INT_EUSCIA0 = 16 + EUSCIA0_IRQn;
constexpr uint32_t INT_EUSCIB1 = 16 + EUSCIB1_IRQn;
constexpr uint32_t INT_EUSCIB2 = 16 + EUSCIB2_IRQn;
constexpr uint32_t INT_ADC14 = 16 + ADC14_IRQn;
constexpr uint32_t INT_PORT1 = 16 + PORT1_IRQn;
constexpr uint32_t INT_PORT2 = 16 + PORT2_IRQn;
constexpr uint32_t INT_PORT3 = 16 + PORT3_IRQn;
constexpr uint32_t INT_PORT4 = 16 + PORT4_IRQn;
constexpr uint32_t INT_PORT5 = 16 + PORT5_IRQn;
constexpr uint32_t INT_PORT6 = 16 + PORT6_IRQn;
void Interrupt_enableInterrupt(uint32_t interrupt_number);
void Interrupt_disableInterrupt(uint32_t interrupt_number);
void Interrupt_setPriority(uint32_t interrupt_number, uint8_t priority);
bool Interrupt_enableMaster(void);
bool Interrupt_disableMaster(void);

// ---- eUSCI_A in UART mode -----------------------------------------------------------
constexpr uint32_t EUSCI_A_UART_CLOCKSOURCE_SMCLK = 0x80;
constexpr uint32_t EUSCI_A_UART_NO_PARITY = 0x00;
constexpr uint32_t EUSCI_A_UART_ODD_PARITY = 0x01;
constexpr uint32_t EUSCI_A_UART_EVEN_PARITY = 0x02;
constexpr uint32_t EUSCI_A_UART_LSB_FIRST = 0x0000;
constexpr uint32_t EUSCI_A_UART_MSB_FIRST = 0x2000;
constexpr uint32_t EUSCI_A_UART_ONE_STOP_BIT = 0x0000;
constexpr uint32_t EUSCI_A_UART_TWO_STOP_BITS = 0x0800;
constexpr uint32_t EUSCI_A_UART_MODE = 0x0000;
constexpr uint32_t EUSCI_A_UART_OVERSAMPLING_BAUDRATE_GENERATION = 0x01;
constexpr uint32_t EUSCI_A_UART_LOW_FREQUENCY_BAUDRATE_GENERATION = 0x00;
// A port's frame format and baud-rate divisors: clockPrescalar is the divisor,
// firstModReg the oversampling fraction (sixteenths), secondModReg the bit
// pattern that spreads the remaining fraction over the bits of a frame.
struct eUSCI_UART_Config {
    uint_fast8_t selectClockSource;
    uint_fast16_t clockPrescalar;
    uint_fast8_t firstModReg;
    uint_fast8_t secondModReg;
    uint_fast8_t parity;
    uint_fast16_t msborLsbFirst;
    uint_fast16_t numberofStopBits;
    uint_fast16_t uartMode;
    uint_fast8_t overSampling;
};
bool UART_initModule(uint32_t module, const eUSCI_UART_Config* config);
void UART_enableModule(uint32_t module);
void UART_disableModule(uint32_t module);
void UART_transmitData(uint32_t module, uint8_t data);

// ---- eUSCI_B in I2C master mode ------------------------------------------------------
constexpr uint32_t EUSCI_B_I2C_CLOCKSOURCE_ACLK = 0x40;
constexpr uint32_t EUSCI_B_I2C_CLOCKSOURCE_SMCLK = 0x80;
constexpr uint32_t EUSCI_B_I2C_SET_DATA_RATE_100KBPS = 100000;
constexpr uint32_t EUSCI_B_I2C_SET_DATA_RATE_400KBPS = 400000;
constexpr uint32_t EUSCI_B_I2C_NO_AUTO_STOP = 0x00;
constexpr uint32_t EUSCI_B_I2C_SET_BYTECOUNT_THRESHOLD_FLAG = 0x04;
constexpr uint32_t EUSCI_B_I2C_SEND_STOP_AUTOMATICALLY_ON_BYTECOUNT_THRESHOLD = 0x08;
constexpr uint32_t EUSCI_B_I2C_RECEIVE_INTERRUPT0 = 0x01;
constexpr uint32_t EUSCI_B_I2C_TRANSMIT_INTERRUPT0 = 0x02;
constexpr uint32_t EUSCI_B_I2C_START_INTERRUPT = 0x04;
constexpr uint32_t EUSCI_B_I2C_STOP_INTERRUPT = 0x08;
constexpr uint32_t EUSCI_B_I2C_ARBITRATIONLOST_INTERRUPT = 0x10;
constexpr uint32_t EUSCI_B_I2C_NAK_INTERRUPT = 0x20;
constexpr uint32_t EUSCI_B_I2C_BYTE_COUNTER_INTERRUPT = 0x40;
constexpr uint32_t EUSCI_B_I2C_BUS_BUSY = 0x10;
constexpr uint32_t EUSCI_B_I2C_BUS_NOT_BUSY = 0x00;
// Master settings: the clock and its frequency, the bit rate, and the byte
// counter's threshold with what happens when it is reached (autoSTOPGeneration).
struct eUSCI_I2C_MasterConfig {
    uint_fast8_t selectClockSource;
    uint32_t i2cClk;
    uint32_t dataRate;
    uint_fast8_t byteCounterThreshold;
    uint_fast8_t autoSTOPGeneration;
};
// Programs the module while it is held in reset and leaves it there; the
// caller releases it with I2C_enableModule.
void I2C_initMaster(uint32_t module, const eUSCI_I2C_MasterConfig* config);
void I2C_enableModule(uint32_t module);
void I2C_disableModule(uint32_t module);
void I2C_setSlaveAddress(uint32_t module, uint_fast16_t slaveAddress);
// EUSCI_B_I2C_BUS_BUSY from a start until the stop has gone out.
uint_fast8_t I2C_isBusBusy(uint32_t module);
// Start with the write bit and the first byte; returns once the byte is in the transmitter.
void I2C_masterSendMultiByteStart(uint32_t module, uint8_t txData);
void I2C_masterSendMultiByteNext(uint32_t module, uint8_t txData);
void I2C_masterSendMultiByteStop(uint32_t module);
// Repeated start (or start) with the read bit.
void I2C_masterReceiveStart(uint32_t module);
uint8_t I2C_masterReceiveMultiByteNext(uint32_t module);
void I2C_enableInterrupt(uint32_t module, uint_fast16_t mask);
void I2C_disableInterrupt(uint32_t module, uint_fast16_t mask);
void I2C_clearInterruptFlag(uint32_t module, uint_fast16_t mask);
uint_fast16_t I2C_getInterruptStatus(uint32_t module, uint16_t mask);
uint_fast16_t I2C_getEnabledInterruptStatus(uint32_t module);

// ---- eUSCI_B in SPI mode (master) ----------------------------------------------------
// The display and touch bus: eUSCI_B3's register block, in SPI mode.
constexpr uint32_t EUSCI_B3_SPI_BASE = EUSCI_B3_BASE;
constexpr uint8_t EUSCI_B_SPI_CLOCKSOURCE_ACLK = 0x40;
constexpr uint8_t EUSCI_B_SPI_CLOCKSOURCE_SMCLK = 0x80;
constexpr uint16_t EUSCI_B_SPI_LSB_FIRST = 0x0000;
constexpr uint16_t EUSCI_B_SPI_MSB_FIRST = 0x2000;
constexpr uint16_t EUSCI_B_SPI_PHASE_DATA_CHANGED_ONFIRST_CAPTURED_ON_NEXT = 0x0000;
constexpr uint16_t EUSCI_B_SPI_PHASE_DATA_CAPTURED_ONFIRST_CHANGED_ON_NEXT = 0x8000;
constexpr uint16_t EUSCI_B_SPI_CLOCKPOLARITY_INACTIVITY_LOW = 0x0000;
constexpr uint16_t EUSCI_B_SPI_CLOCKPOLARITY_INACTIVITY_HIGH = 0x4000;
constexpr uint16_t EUSCI_B_SPI_3PIN = 0x0000;
constexpr uint8_t EUSCI_B_SPI_BUSY = 0x01;
constexpr uint8_t EUSCI_B_SPI_NOT_BUSY = 0x00;
// A master's clock and frame format: the bit clock is clockSourceFrequency
// divided by a whole number, chosen so it does not exceed desiredSpiClock.
struct eUSCI_SPI_MasterConfig {
    uint_fast8_t selectClockSource;
    uint32_t clockSourceFrequency;
    uint32_t desiredSpiClock;
    uint_fast16_t msbFirst;
    uint_fast16_t clockPhase;
    uint_fast16_t clockPolarity;
    uint_fast16_t spiMode;
};
bool SPI_initMaster(uint32_t module, const eUSCI_SPI_MasterConfig* config);
void SPI_changeMasterClock(uint32_t module, uint32_t clockSourceFrequency, uint32_t desiredSpiClock);
void SPI_enableModule(uint32_t module);
void SPI_disableModule(uint32_t module);
void SPI_transmitData(uint32_t module, uint_fast8_t data);
uint8_t SPI_receiveData(uint32_t module);
uint_fast8_t SPI_isBusy(uint32_t module);

// ---- Floating-point unit -----------------------------------------------------------
void FPU_enableModule(void);
void FPU_disableStacking(void);

// ---- System control --------------------------------------------------------------------
// Spins count iterations of a decrement and a branch: three processor cycles each.
void SysCtlDelay(uint32_t count);

// ---- Reset controller ------------------------------------------------------------------
// Restarts the board from power-up; does not return.
void ResetCtl_initiateHardReset(void);

} // extern "C"
