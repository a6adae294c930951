// Board bring-up. The watchdog is stopped first, then the clocks go to their
// maximum; the device start-ups follow in the board's canonical order, and the
// microsecond timer is programmed last.
#include "BSP.h"

#include "driverlib.h"

void BSP_InitBoard(void)
{
    WDT_A_clearTimer();
    WDT_A_holdTimer();
    ClockSys_SetMaxFreq();
    delay_init();
}
