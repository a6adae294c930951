// Heatlog: the FIFO and periodic-event exercise in its second form. A joystick
// event, a temperature thread and a light thread feed FIFOs 0, 1 and 2; the
// consumers light a red and blue temperature bar on LEDs 8 to 15 and a green
// joystick bar on LEDs 0 to 7, and ask for one report whenever the light's
// root mean square is dark. The report event prints it on the back channel
// at most once a second. This kernel's FIFOs keep sixteen words, the newest
// overwriting the oldest.

#include "BSP.h"
#include "bme280_support.h"
#include "driverlib.h"
#include "uart_console.h"
#include "heatlog_rules.h"
#include "lp3943_interface_b.h"
#include "opt3001.h"
#include "zolka.h"

semaphore_t sensorMutex;
semaphore_t LEDMutex;
// Whole degrees Fahrenheit, the last value the temperature bar took. Only a
// finished temperature is ever stored here, so a report never prints a raw or
// hundredths value; signed, so a cold reading compares as low.
volatile int32_t temperature;
volatile int32_t average = 0;
// A request for one report, set by the light thread, cleared by the report.
volatile unsigned char rms5000 = 0;

// Temperature producer: degrees Fahrenheit into FIFO 1 every 500 ms.
void BackgroundThread0(void)
{
    for (;;) {
        ZOLKA_WaitSemaphore(&sensorMutex);
        s32 raw = 0;
        bme280_read_uncomp_temperature(&raw);
        const int32_t degrees = heatlog::fahrenheit_from_hundredths(bme280_compensate_temperature_int32(raw));
        ZOLKA_SignalSemaphore(&sensorMutex);
        writeFIFO(1, static_cast<uint32_t>(degrees));
        GPIO_toggleOutputOnPin(GPIO_PORT_P2, GPIO_PIN1);
        sleep(500);
    }
}

// Light producer: the last raw reading into FIFO 2 every 200 ms.
void BackgroundThread1(void)
{
    uint16_t raw = 0;   // keeps its last value when no fresh reading was ready
    for (;;) {
        ZOLKA_WaitSemaphore(&sensorMutex);
        sensorOpt3001Read(&raw);
        ZOLKA_SignalSemaphore(&sensorMutex);
        writeFIFO(2, raw);
        GPIO_toggleOutputOnPin(GPIO_PORT_P2, GPIO_PIN2);
        sleep(200);
    }
}

// Light consumer: a mean of squares carried from pass to pass; a dark root
// asks for a report.
void BackgroundThread2(void)
{
    uint64_t mean = 0;
    for (;;) {
        uint16_t readings[16];
        for (uint16_t& v : readings) v = static_cast<uint16_t>(readFIFO(2));
        mean = heatlog::next_mean_of_squares(mean, readings);
        if (heatlog::calculateRMS(heatlog::rms_input(mean)) < heatlog::kDarkBelow) rms5000 = 1;
    }
}

// Temperature consumer: the red and blue bar on LEDs 8 to 15.
void BackgroundThread3(void)
{
    for (;;) {
        temperature = static_cast<int32_t>(readFIFO(1));
        ZOLKA_WaitSemaphore(&LEDMutex);
        const auto bar = heatlog::temperature_bar(temperature);
        if (bar) {
            LP3943_LedModeSet(RED, bar->first);
            LP3943_LedModeSet(BLUE, bar->second);
        }
        ZOLKA_SignalSemaphore(&LEDMutex);
    }
}

// Joystick consumer: the decayed average, and the green bar from the reading itself.
void BackgroundThread4(void)
{
    for (;;) {
        const auto x = static_cast<int16_t>(readFIFO(0));
        average = (average + x) >> 1;
        ZOLKA_WaitSemaphore(&LEDMutex);
        const auto mask = heatlog::joystick_bar(x);
        if (mask) LP3943_LedModeSet(GREEN, *mask);
        ZOLKA_SignalSemaphore(&LEDMutex);
    }
}

void BackgroundThread5(void) { ZOLKA_Idle(); }

// Joystick producer, every 100 ms in the tick.
void PThread0(void)
{
    int16_t x = 0, y = 0;
    GetJoystickCoordinates(&x, &y);
    writeFIFO(0, static_cast<uint32_t>(static_cast<int32_t>(x)));
    GPIO_toggleOutputOnPin(GPIO_PORT_P1, GPIO_PIN0);
}

// The report, looked at every second in the tick: one line per request.
void PThread1(void)
{
    if (rms5000 != 1) return;
    char buffer[256];
    heatlog::format_report(buffer, 255, temperature, average);
    uartTransmitString(buffer);
    rms5000 = 0;
}

int main(void)
{
    GPIO_setAsOutputPin(GPIO_PORT_P1, GPIO_PIN0);
    GPIO_setAsOutputPin(GPIO_PORT_P2, GPIO_PIN1 | GPIO_PIN2);
    uartInit();
    ZOLKA_Init();
    ZOLKA_InitFIFO(0);
    ZOLKA_InitFIFO(1);
    ZOLKA_InitFIFO(2);
    ZOLKA_InitSemaphore(&sensorMutex, 1);
    ZOLKA_InitSemaphore(&LEDMutex, 1);
    ZOLKA_AddThread(BackgroundThread0);
    ZOLKA_AddThread(BackgroundThread1);
    ZOLKA_AddThread(BackgroundThread2);
    ZOLKA_AddThread(BackgroundThread3);
    ZOLKA_AddThread(BackgroundThread4);
    ZOLKA_AddThread(BackgroundThread5);
    ZOLKA_AddPeriodicEvent(PThread0, 100);
    ZOLKA_AddPeriodicEvent(PThread1, 1000);
    ZOLKA_Launch();
    return 0;
}
