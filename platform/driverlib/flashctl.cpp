// Flash controller: read wait states per bank.
#include "driverlib.h"
#include "msp432_registers.h"

void FlashCtl_setWaitState(uint32_t bank, uint32_t wait_states)
{
    // A count too wide for the field loses its high bits rather than spilling into neighbouring
    // bits.
    const uint32_t field = (wait_states << FLCTL_RDCTL_WAIT_SHIFT) & FLCTL_RDCTL_WAIT_MASK;
    // A bank number other than 0 or 1 changes nothing.
    if (bank == FLASH_BANK0) {
        FLCTL_BANK0_RDCTL = (FLCTL_BANK0_RDCTL & ~FLCTL_RDCTL_WAIT_MASK) | field;
    } else if (bank == FLASH_BANK1) {
        FLCTL_BANK1_RDCTL = (FLCTL_BANK1_RDCTL & ~FLCTL_RDCTL_WAIT_MASK) | field;
    }
}
