// The kernel test's board: QEMU's mps2-an386 (a Cortex-M4F at 25 MHz). It gives
// the kernel what the MSP432 board support package would (BSP_InitBoard,
// ClockSys_GetSysFreq, SystemInit), a UART to print results on, and the
// semihosting exit that ends QEMU with the test's status.
#pragma once
#include <cstdint>

extern "C" {
// Writes text to UART0, waiting while its transmit buffer is full.
void board_print(const char* text);
void board_print_uint(uint32_t value);
void board_print_hex(uint32_t value);
// Ends the emulation: QEMU exits with status 0 on success, 1 otherwise.
[[noreturn]] void board_exit(bool success);
}

// Clock of the AN386's processor, SysTick and APB timers.
constexpr uint32_t kBoardClockHz = 25000000u;

extern "C" {
// Defined by a test program that wants its totals printed when a fault ends the run.
void board_fault_summary(void);
// Defined by a test program that wants to act when the kernel, launching,
// asks for the clock right before it starts SysTick.
void board_tick_starting(void);
}
