// Busy-wait delays. They spin without yielding: called from a thread they keep
// the processor until the tick preempts the thread.
#include "delay.h"

#include "driverlib.h"
#include "msp432_registers.h"

namespace {
// SysCtlDelay's loop takes three processor cycles an iteration, so MCLK/3000
// iterations make one millisecond.
constexpr uint32_t kCyclesPerDelayIteration = 3;
} // namespace

void DelayMs(uint32_t ulClockMS)
{
    if (ulClockMS == 0) {
        return;
    }
    const uint32_t iterations_per_ms = CS_getMCLK() / (1000u * kCyclesPerDelayIteration);
    SysCtlDelay(iterations_per_ms * ulClockMS);
}

void delay_init(void)
{
    Timer32_initModule(TIMER32_0_BASE, TIMER32_PRESCALER_1, TIMER32_32BIT, TIMER32_PERIODIC_MODE);
    Timer32_disableInterrupt(TIMER32_0_BASE);
}

void delay(uint32_t duration_us)
{
    Timer32_haltTimer(TIMER32_0_BASE);
    Timer32_setCount(TIMER32_0_BASE, duration_us * (CS_getMCLK() / 1000000u));
    Timer32_startTimer(TIMER32_0_BASE, true);
    while (Timer32_getValue(TIMER32_0_BASE) != 0) {
    }
}
