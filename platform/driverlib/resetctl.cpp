// Reset controller: a hard reset request restarts the chip as power-on does.
#include "driverlib.h"
#include "msp432_registers.h"

void ResetCtl_initiateHardReset(void)
{
    RSTCTL_RESET_REQ = RSTCTL_RESET_REQ_KEY | RSTCTL_RESET_REQ_HARD;
    // The reset takes the chip before the next instruction completes.
    for (;;) {
    }
}
