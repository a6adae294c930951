// Kernel demonstration: four threads at different priorities on one lock, a
// periodic event, and the on-board red LED (P1.0) blinking at 1 Hz.
//
//   blinker   (priority 1)  sleeps 500 ms, then toggles the LED under the lock
//   heartbeat (priority 2)  waits for the periodic event's signal every 100 ms
//                           and counts beats under the lock
//   worker    (priority 3)  floating-point work in slices, folding each result
//                           into the shared totals under the lock, 2 ms apart
//   idle      (priority 255) counts while nothing else is ready
//
// A debugger watching the counters in `demo` sees them all advance; the LED
// shows the tick, the sleep and the lock hand-over working together.
#include <cstdint>

#include "msp432_registers.h"
#include "zolka.h"

namespace {

constexpr uint8_t kRedLed = 0x01;  // P1.0
constexpr uint32_t kBlinkHalfPeriodMs = 500;
constexpr uint32_t kHeartbeatPeriodMs = 100;
constexpr uint32_t kWorkPauseMs = 2;
constexpr uint32_t kWorkSliceSteps = 200;

semaphore_t shared_lock;  // guards the LED register and the totals below
semaphore_t heartbeat;    // one unit per periodic event

struct DemoState {
    uint32_t toggles;
    uint32_t beats;
    uint32_t work_slices;
    float work_total;
    volatile uint32_t idle_turns;
};
DemoState demo;

void heartbeat_event(void)
{
    ZOLKA_SignalSemaphore(&heartbeat);
}

void blinker_thread(void)
{
    for (;;) {
        sleep(kBlinkHalfPeriodMs);
        ZOLKA_WaitSemaphore(&shared_lock);
        P1OUT = static_cast<uint8_t>(P1OUT ^ kRedLed);
        demo.toggles = demo.toggles + 1;
        ZOLKA_SignalSemaphore(&shared_lock);
    }
}

void heartbeat_thread(void)
{
    for (;;) {
        ZOLKA_WaitSemaphore(&heartbeat);
        ZOLKA_WaitSemaphore(&shared_lock);
        demo.beats = demo.beats + 1;
        ZOLKA_SignalSemaphore(&shared_lock);
    }
}

// A slice of a slowly converging series, long enough to be preempted by the
// tick now and then, so floating-point context is switched for real.
float work_slice(uint32_t slice)
{
    float sum = 0.0f;
    float sign = 1.0f;
    for (uint32_t k = 0; k < kWorkSliceSteps; ++k) {
        const float n = static_cast<float>(slice * kWorkSliceSteps + k);
        sum += sign / (2.0f * n + 1.0f);
        sign = -sign;
    }
    return sum;
}

void worker_thread(void)
{
    for (uint32_t slice = 0;; ++slice) {
        const float part = work_slice(slice);
        ZOLKA_WaitSemaphore(&shared_lock);
        demo.work_total = demo.work_total + part;  // converges on pi / 4
        demo.work_slices = demo.work_slices + 1;
        ZOLKA_SignalSemaphore(&shared_lock);
        sleep(kWorkPauseMs);
    }
}

void idle_thread(void)
{
    for (;;) {
        demo.idle_turns = demo.idle_turns + 1;
    }
}

} // namespace

int main(void)
{
    ZOLKA_Init();
    P1DIR = static_cast<uint8_t>(P1DIR | kRedLed);
    P1OUT = static_cast<uint8_t>(P1OUT & ~kRedLed);
    ZOLKA_InitSemaphore(&shared_lock, 1);
    ZOLKA_InitSemaphore(&heartbeat, 0);
    ZOLKA_AddThread__Def_Starvation(blinker_thread, 1, "blinker");
    ZOLKA_AddThread__Def_Starvation(heartbeat_thread, 2, "heartbeat");
    ZOLKA_AddThread__Def_Starvation(worker_thread, 3, "worker");
    ZOLKA_AddThread__Def_Starvation(idle_thread, 255, "idle");
    ZOLKA_AddPeriodicEvent(heartbeat_event, kHeartbeatPeriodMs);
    ZOLKA_Launch_Priority();
    // Launch returns only when no thread was added.
    for (;;) {
    }
}
