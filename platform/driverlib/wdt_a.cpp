// Watchdog: every write carries the password in its upper byte.
#include "driverlib.h"
#include "msp432_registers.h"

void WDT_A_holdTimer(void)
{
    WDT_A_CTL = static_cast<uint16_t>(WDT_A_CTL_PW | (WDT_A_CTL & 0x00FFu) | WDT_A_CTL_HOLD);
}

void WDT_A_clearTimer(void)
{
    WDT_A_CTL = static_cast<uint16_t>(WDT_A_CTL_PW | (WDT_A_CTL & 0x00FFu) | WDT_A_CTL_CNTCL);
}
