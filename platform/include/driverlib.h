// Our own driver-library layer: the peripheral calls the firmware makes, with
// the names and argument codes the board code uses, written at register level
// on msp432_registers.h. The same code runs on the chip and the simulated board.
#pragma once
#include <cstdint>

#include "irq_numbers.h"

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

void CS_setExternalClockSourceFrequency(uint32_t lfxt_hz, uint32_t hfxt_hz);
bool CS_startHFXT(bool bypass);
void CS_initClockSignal(uint32_t signal, uint32_t source, uint32_t divider);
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

// ---- Digital I/O (the parts the bring-up uses) ------------------------------------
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
void GPIO_setAsPeripheralModuleFunctionOutputPin(uint32_t port, uint32_t pins, uint32_t mode);
void GPIO_setAsPeripheralModuleFunctionInputPin(uint32_t port, uint32_t pins, uint32_t mode);

// ---- Floating-point unit -----------------------------------------------------------
void FPU_enableModule(void);
void FPU_disableStacking(void);

// ---- System control --------------------------------------------------------------------
// Spins count iterations of a decrement and a branch: three processor cycles each.
void SysCtlDelay(uint32_t count);

} // extern "C"
