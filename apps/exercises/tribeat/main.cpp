// Tribeat: three threads of equal standing share the processor round robin,
// each reading one sensor and showing it as a bar on one LED unit:
// acceleration x in red, ambient light in green, angular rate z in blue. The
// sensor bus and the LED bus each have a lock; this kernel's locks spin.
#include "BSP.h"
#include "bmi160_support.h"
#include "lp3943_interface_b.h"
#include "opt3001.h"
#include "tribeat_rules.h"
#include "zolka.h"

semaphore_t sensorSemaphore;
semaphore_t LEDSemaphore;

namespace {

// Lights the reading's band on the unit; a reading in no band leaves it as it was.
void show(unit_desig unit, std::optional<uint16_t> mask)
{
    ZOLKA_WaitSemaphore(&LEDSemaphore);
    if (mask) LP3943_LedModeSet(unit, *mask);
    ZOLKA_SignalSemaphore(&LEDSemaphore);
}

// The pause between passes: an empty count from 0 to 100.
void pause()
{
    volatile int i = 0;
    while (i <= 100) {
        i = i + 1;
    }
}

} // namespace

void Thread0(void)
{
    s16 x = 0;
    for (;;) {
        ZOLKA_WaitSemaphore(&sensorSemaphore);
        bmi160_read_accel_x(&x);
        ZOLKA_SignalSemaphore(&sensorSemaphore);
        show(RED, tribeat::acceleration_bar(x));
        pause();
    }
}

void Thread1(void)
{
    uint16_t raw = 0;   // keeps its last value when no fresh reading was ready
    for (;;) {
        ZOLKA_WaitSemaphore(&sensorSemaphore);
        sensorOpt3001Read(&raw);
        ZOLKA_SignalSemaphore(&sensorSemaphore);
        show(GREEN, tribeat::light_bar(raw));
        pause();
    }
}

void Thread2(void)
{
    s16 z = 0;
    for (;;) {
        ZOLKA_WaitSemaphore(&sensorSemaphore);
        bmi160_read_gyro_z(&z);
        ZOLKA_SignalSemaphore(&sensorSemaphore);
        show(BLUE, tribeat::rotation_bar(z));
        pause();
    }
}

int main(void)
{
    ZOLKA_Init();
    ZOLKA_InitSemaphore(&sensorSemaphore, 1);
    ZOLKA_InitSemaphore(&LEDSemaphore, 1);
    ZOLKA_AddThread(Thread0);
    ZOLKA_AddThread(Thread1);
    ZOLKA_AddThread(Thread2);
    ZOLKA_Launch();
    return 0;
}
