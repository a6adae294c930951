// QEMU mps2-an386 board support for the kernel test programs: the CMSDK UART0
// for output, semihosting SYS_EXIT to end the run, and the few board calls the
// kernel makes. A fault prints where it happened and ends the run as failed, so
// a broken context switch shows up as a failure rather than a hang.
#include "board_mps2.h"

#include "BSP.h"
#include "ClockSys.h"
#include "cpu_core.h"
#include "msp432_registers.h"
#include "vector_table.h"

namespace {

// CMSDK APB UART0.
#define UART0_DATA HW_REG32(0x40004000u)
#define UART0_STATE HW_REG32(0x40004004u)
#define UART0_CTRL HW_REG32(0x40004008u)
#define UART0_BAUDDIV HW_REG32(0x40004010u)
constexpr uint32_t kUartStateTxFull = 0x1u;
constexpr uint32_t kUartCtrlTxEnable = 0x1u;
constexpr uint32_t kUartBaud = 115200u;

// Semihosting: operation SYS_EXIT with the reason code for a normal or a failed end.
constexpr uint32_t kSemihostingSysExit = 0x18u;
constexpr uint32_t kExitApplicationExit = 0x20026u;
constexpr uint32_t kExitRunTimeError = 0x20023u;

void put_char(char c)
{
    while ((UART0_STATE & kUartStateTxFull) != 0) {
    }
    UART0_DATA = static_cast<uint8_t>(c);
}

} // namespace

extern "C" {

void SystemInit(void)
{
    SCB_CPACR |= SCB_CPACR_CP10_CP11_FULL;
    cpu_barrier();
}

void BSP_InitBoard(void)
{
    UART0_BAUDDIV = kBoardClockHz / kUartBaud;
    UART0_CTRL = kUartCtrlTxEnable;
}

// A test program may take a tick here: the kernel asks for the clock while
// launching, just before it starts SysTick.
__attribute__((weak)) void board_tick_starting(void);

uint32_t ClockSys_GetSysFreq(void)
{
    if (board_tick_starting != nullptr) {
        board_tick_starting();
    }
    return kBoardClockHz;
}

void board_print(const char* text)
{
    while (*text != '\0') {
        if (*text == '\n') {
            put_char('\r');
        }
        put_char(*text++);
    }
}

void board_print_uint(uint32_t value)
{
    char digits[11];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10u);
        value /= 10u;
    } while (value != 0);
    while (n > 0) {
        put_char(digits[--n]);
    }
}

void board_print_hex(uint32_t value)
{
    board_print("0x");
    for (int shift = 28; shift >= 0; shift -= 4) {
        put_char("0123456789abcdef"[(value >> shift) & 0xFu]);
    }
}

void board_exit(bool success)
{
    register uint32_t operation __asm("r0") = kSemihostingSysExit;
    register uint32_t reason __asm("r1") = success ? kExitApplicationExit : kExitRunTimeError;
    __asm volatile("bkpt 0xAB" : : "r"(operation), "r"(reason) : "memory");
    for (;;) {
    }
}

// A test program may print its totals when a fault ends it.
__attribute__((weak)) void board_fault_summary(void);

// Faults: report the faulting pc from the stacked frame and stop the run.
void board_report_fault(const uint32_t* frame, uint32_t exc_return)
{
    board_print("\nFAIL fault: pc ");
    board_print_hex(frame[6]);
    board_print(" lr ");
    board_print_hex(frame[5]);
    board_print(" exc_return ");
    board_print_hex(exc_return);
    board_print(" cfsr ");
    board_print_hex(HW_REG32(0xE000ED28u));
    board_print("\n");
    if (board_fault_summary != nullptr) {
        board_fault_summary();
    }
    board_exit(false);
}

__attribute__((naked)) void HardFault_Handler(void)
{
    __asm volatile("mov r0, sp\n\t"
                   "mov r1, lr\n\t"
                   "b board_report_fault\n\t");
}

} // extern "C"
