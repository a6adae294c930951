// Heatqueue: three producers feed three FIFOs and three consumers turn the
// words into LED bars and a dark-or-light flag.
//
//   FIFO 0  joystick x        Pthread0 (event, 100 ms)   -> BackgroundThread4, green bar
//   FIFO 1  whole degC        BackgroundThread0 (500 ms)  -> BackgroundThread3, red and blue bar
//   FIFO 2  raw light         BackgroundThread1 (200 ms)  -> BackgroundThread2, the Light flag
//
// While it is dark, Pthread1 prints the temperature and the joystick's decayed
// average on the back channel once a second. P1.0, P2.1 and P2.2 blink as the
// producers' heartbeats. The sensor bus and the LED bus each have one lock;
// the events take none (they run in the tick and must not wait).

#include "BSP.h"
#include "bme280_support.h"
#include "driverlib.h"
#include "uart_console.h"
#include "heatqueue_rules.h"
#include "lp3943_interface_b.h"
#include "opt3001.h"
#include "zolka.h"

semaphore_t sensorMutex;
semaphore_t LEDMutex;
// Degrees Fahrenheit, signed so that a temperature below the bars' range
// compares as low rather than wrapping to a huge value.
volatile int32_t fahrenheit;
volatile int32_t Avg = 0;
volatile int Light = 0;
int counter0 = 0;

namespace {

// A producer's heartbeat: low on its first pass, high on the second, and so on.
void heartbeat(uint32_t port, uint32_t pin, bool& high)
{
    if (high) {
        GPIO_setOutputHighOnPin(port, pin);
    } else {
        GPIO_setOutputLowOnPin(port, pin);
    }
    high = !high;
}

} // namespace

void tempcheck(int32_t temperature)
{
    const auto bar = heatqueue::temperature_bar(temperature);
    if (!bar) return;
    LP3943_LedModeSet(RED, bar->first);
    LP3943_LedModeSet(BLUE, bar->second);
}

void joystickout(int32_t data)
{
    const auto mask = heatqueue::joystick_bar(data);
    if (mask) LP3943_LedModeSet(GREEN, *mask);
}

// Temperature producer: whole degrees Celsius into FIFO 1 every 500 ms.
void BackgroundThread0(void)
{
    bool high = false;
    for (;;) {
        s32 raw = 0;
        ZOLKA_WaitSemaphore(&sensorMutex);
        bme280_read_uncomp_temperature(&raw);
        ZOLKA_SignalSemaphore(&sensorMutex);
        ZOLKA_WaitSemaphore(&sensorMutex);
        const s32 hundredths = bme280_compensate_temperature_int32(raw);
        ZOLKA_SignalSemaphore(&sensorMutex);
        writeFIFO(1, static_cast<uint32_t>(hundredths / 100));
        heartbeat(GPIO_PORT_P2, GPIO_PIN1, high);
        sleep(500);
    }
}

// Light producer: a fresh raw reading into FIFO 2 every 200 ms.
void BackgroundThread1(void)
{
    bool high = false;
    for (;;) {
        uint16_t raw = 0;
        ZOLKA_WaitSemaphore(&sensorMutex);
        while (!sensorOpt3001Read(&raw)) {
        }
        ZOLKA_SignalSemaphore(&sensorMutex);
        writeFIFO(2, raw);
        heartbeat(GPIO_PORT_P2, GPIO_PIN2, high);
        sleep(200);
    }
}

// Light consumer: the root mean square of sixteen readings decides dark or light.
void BackgroundThread2(void)
{
    for (;;) {
        uint64_t sum = 0;
        for (int i = 0; i < 16; ++i) {
            const uint32_t v = readFIFO(2);
            sum += v * v;   // a 16-bit reading's square fits in 32 bits
        }
        Light = heatqueue::squareroot(sum >> 4) < heatqueue::kDarkBelow ? 1 : 0;
    }
}

// Temperature consumer: the red and blue bar.
void BackgroundThread3(void)
{
    for (;;) {
        const auto celsius = static_cast<int32_t>(readFIFO(1));
        fahrenheit = heatqueue::fahrenheit_of(celsius);
        ZOLKA_WaitSemaphore(&LEDMutex);
        tempcheck(fahrenheit);
        ZOLKA_SignalSemaphore(&LEDMutex);
    }
}

// Joystick consumer: the decayed average and the green bar.
void BackgroundThread4(void)
{
    for (;;) {
        const auto x = static_cast<int32_t>(readFIFO(0));
        Avg = (Avg + x) >> 1;
        ZOLKA_WaitSemaphore(&LEDMutex);
        joystickout(Avg);
        ZOLKA_SignalSemaphore(&LEDMutex);
    }
}

void YoloSwag(void) { ZOLKA_Idle(); }

// Joystick producer, every 100 ms in the tick.
void Pthread0(void)
{
    int16_t x = 0, y = 0;
    GetJoystickCoordinates(&x, &y);
    writeFIFO(0, static_cast<uint32_t>(static_cast<int32_t>(x)));
    if (counter0 == 0) {
        GPIO_setOutputHighOnPin(GPIO_PORT_P1, GPIO_PIN0);
        counter0 = 1;
    } else {
        GPIO_setOutputLowOnPin(GPIO_PORT_P1, GPIO_PIN0);
        counter0 = 0;
    }
}

// The report, every second in the tick, only while it is dark.
void Pthread1(void)
{
    if (Light != 1) return;
    char buffer[256];
    heatqueue::format_report(buffer, 255, fahrenheit, Avg);
    uartTransmitString(buffer);
}

int main(void)
{
    ZOLKA_Init();
    uartInit();
    ZOLKA_InitFIFO(0);
    ZOLKA_InitFIFO(1);
    ZOLKA_InitFIFO(2);
    ZOLKA_AddThread(BackgroundThread0);
    ZOLKA_AddThread(BackgroundThread1);
    ZOLKA_AddThread(BackgroundThread2);
    ZOLKA_AddThread(BackgroundThread3);
    ZOLKA_AddThread(BackgroundThread4);
    ZOLKA_AddThread(YoloSwag);
    ZOLKA_AddPeriodicEvent(Pthread0, 100);
    ZOLKA_AddPeriodicEvent(Pthread1, 1000);
    ZOLKA_InitSemaphore(&sensorMutex, 1);
    ZOLKA_InitSemaphore(&LEDMutex, 1);
    GPIO_setAsOutputPin(GPIO_PORT_P1, GPIO_PIN0);
    GPIO_setAsOutputPin(GPIO_PORT_P2, GPIO_PIN0 | GPIO_PIN1 | GPIO_PIN2);
    ZOLKA_Launch();
    return 0;
}
