// Clock set-up: the 48 MHz crystal drives MCLK directly, HSMCLK at half and
// SMCLK at a quarter. 48 MHz needs core voltage level 1 and two flash wait
// states with read buffering.
#include "ClockSys.h"

#include "driverlib.h"
#include "msp432_registers.h"

void ClockSys_SetMaxFreq(void)
{
    GPIO_setAsPeripheralModuleFunctionOutputPin(GPIO_PORT_PJ, GPIO_PIN3 | GPIO_PIN2, GPIO_PRIMARY_MODULE_FUNCTION);
    while (!PCM_setCoreVoltageLevel(PCM_AM_LDO_VCORE1)) {
    }
    CS_setExternalClockSourceFrequency(32000, 48000000);
    FlashCtl_setWaitState(FLASH_BANK0, 2);
    FlashCtl_setWaitState(FLASH_BANK1, 2);
    FLCTL_BANK0_RDCTL |= FLCTL_RDCTL_BUFI | FLCTL_RDCTL_BUFD;
    FLCTL_BANK1_RDCTL |= FLCTL_RDCTL_BUFI | FLCTL_RDCTL_BUFD;
    CS_startHFXT(false);
    CS_initClockSignal(CS_MCLK, CS_HFXTCLK_SELECT, CS_CLOCK_DIVIDER_1);
    CS_initClockSignal(CS_HSMCLK, CS_HFXTCLK_SELECT, CS_CLOCK_DIVIDER_2);
    CS_initClockSignal(CS_SMCLK, CS_HFXTCLK_SELECT, CS_CLOCK_DIVIDER_4);
}

uint32_t ClockSys_GetSysFreq(void)
{
    return CS_getMCLK();
}
