// Timer32: two 32-bit down counters clocked from MCLK. A timer is named by its
// register block's base address.
#include "driverlib.h"
#include "msp432_registers.h"

namespace {
// The fields Timer32_initModule rewrites: prescaler, size, mode and one-shot. All other control
// bits keep their values.
constexpr uint32_t kConfigBits = (0x3u << T32_CONTROL_PRESCALE_SHIFT) | T32_CONTROL_SIZE_32 |
                                 T32_CONTROL_MODE_PERIODIC | T32_CONTROL_ONESHOT;
}

void Timer32_initModule(uint32_t timer, uint32_t prescaler, uint32_t resolution, uint32_t mode)
{
    // The arguments are ORed in unmasked, so they must be the TIMER32_ codes. One-shot is cleared
    // here until Timer32_startTimer chooses it.
    T32_CONTROL(timer) = (T32_CONTROL(timer) & ~kConfigBits) | prescaler | resolution | mode;
}

void Timer32_setCount(uint32_t timer, uint32_t count) { T32_LOAD(timer) = count; }

uint32_t Timer32_getValue(uint32_t timer) { return T32_VALUE(timer); }

void Timer32_startTimer(uint32_t timer, bool one_shot)
{
    // One-shot is decided again at each start, whatever an earlier start left.
    uint32_t control = T32_CONTROL(timer) & ~T32_CONTROL_ONESHOT;
    if (one_shot) {
        control |= T32_CONTROL_ONESHOT;
    }
    T32_CONTROL(timer) = control | T32_CONTROL_ENABLE;
}

void Timer32_haltTimer(uint32_t timer) { T32_CONTROL(timer) &= ~T32_CONTROL_ENABLE; }

void Timer32_enableInterrupt(uint32_t timer) { T32_CONTROL(timer) |= T32_CONTROL_IE; }

void Timer32_disableInterrupt(uint32_t timer) { T32_CONTROL(timer) &= ~T32_CONTROL_IE; }

// The write itself clears the flag.
void Timer32_clearInterruptFlag(uint32_t timer) { T32_INTCLR(timer) = 1; }
