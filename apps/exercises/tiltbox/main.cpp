// Tiltbox: the smallest program that runs the squares module. It brings the
// board up (the inertial sensor among the devices), starts the display, arms
// the pen-down line P4.0 as a falling-edge interrupt whose handler signals
// FlagMutex, and starts the module's threads: WaitforTap most urgent, so a
// touch is served at once, then the square threads (4), AccelBlocks, and idle.
#include "driverlib.h"
#include "squares.h"

namespace {

constexpr uint32_t kWaitforTapPriority = 5;
constexpr uint32_t kAccelBlocksPriority = 3;
constexpr uint32_t kIdlePriority = 1;
constexpr uint32_t kTouchInterruptPriority = 3;

// Port 4: a pen-down on P4.0 signals a touch and disarms the pin until
// WaitforTap has served it (it re-arms P4.0 and P4.4 after its pause);
// P4.4, which WaitforTap also arms, only has its flag cleared.
void PortFourHandler(void)
{
    const uint32_t status = GPIO_getEnabledInterruptStatus(GPIO_PORT_P4);
    GPIO_clearInterruptFlag(GPIO_PORT_P4, status);
    if (status & GPIO_PIN0) {
        GPIO_disableInterrupt(GPIO_PORT_P4, GPIO_PIN0);
        ZOLKA_SignalSemaphore(&FlagMutex);
    }
}

} // namespace

int main(void)
{
    ZOLKA_Init();
    LCD_Init(false);
    ZOLKA_InitFIFO(0);
    ZOLKA_InitSemaphore(&SensorMutex, 1);
    ZOLKA_InitSemaphore(&ScreenMutex, 1);
    ZOLKA_InitSemaphore(&FlagMutex, 0);
    GPIO_setAsInputPinWithPullUpResistor(GPIO_PORT_P4, GPIO_PIN0);
    GPIO_interruptEdgeSelect(GPIO_PORT_P4, GPIO_PIN0, GPIO_HIGH_TO_LOW_TRANSITION);
    GPIO_clearInterruptFlag(GPIO_PORT_P4, GPIO_PIN0);
    GPIO_enableInterrupt(GPIO_PORT_P4, GPIO_PIN0);
    ZOLKA_AddAPeriodicEvent(PortFourHandler, kTouchInterruptPriority, PORT4_IRQn);
    ZOLKA_AddThread(WaitforTap, kWaitforTapPriority, "WaitforTap");
    ZOLKA_AddThread(AccelBlocks, kAccelBlocksPriority, "AccelBlocks");
    ZOLKA_AddThread(idle, kIdlePriority, "idle");
    ZOLKA_Launch();
    return 0;
}
