// Power control manager: the active-mode core voltage level.
#include "driverlib.h"
#include "msp432_registers.h"

namespace {
constexpr uint32_t kBusyWaitLimit = 100000;
}

uint32_t PCM_getCoreVoltageLevel(void)
{
    return (PCM_CTL0 & PCM_CTL0_CPM_MASK) >> PCM_CTL0_CPM_SHIFT;
}

// Requests active mode at the given core voltage level (0 or 1) and reports
// whether the power mode reached it.
bool PCM_setCoreVoltageLevel(uint32_t level)
{
    if (level > PCM_AM_LDO_VCORE1) {
        return false;
    }
    for (uint32_t i = 0; (PCM_CTL1 & PCM_CTL1_PMR_BUSY) != 0; ++i) {
        if (i == kBusyWaitLimit) {
            return false;
        }
    }
    PCM_CTL0 = PCM_CTL0_KEY | level;
    for (uint32_t i = 0; (PCM_CTL1 & PCM_CTL1_PMR_BUSY) != 0; ++i) {
        if (i == kBusyWaitLimit) {
            return false;
        }
    }
    return PCM_getCoreVoltageLevel() == level;
}
