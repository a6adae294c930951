// What a context switch and a tick cost, in instructions, on QEMU mps2-an386
// with the kernel and Cortex-M4 port the chip images use. Run under
// `-icount shift=0` by bench/qemu_switch_cost.sh; not a test.
//
// How the numbers are made. QEMU does not model the DWT cycle counter (its
// registers read as zero), so time comes from the board's CMSDK timer 0, a
// 32-bit down counter on the 25 MHz clock: one count is 40 ns. Under
// `-icount shift=0` virtual time advances exactly 1 ns per executed
// instruction, so one timer count is 40 instructions. Each figure is the
// total for K repetitions divided by K, so the timer's 40-instruction grain
// adds at most 80/K to it. A calibration loop of known length checks the
// 1 ns-per-instruction premise first and the run stops if it does not hold.
//
// Exception entry and return (the hardware's register stacking) take no
// virtual time in QEMU, so the figures are instructions executed, not cycles:
// on the chip add about 12 cycles for each exception entry and 12 for each
// return, and flash wait states at 48 MHz.
//
// For each thread count N (2, 8, 26) the measuring thread runs at the lowest
// priority, a partner thread above it, and N-2 threads blocked for good above
// both, so the scheduler walks past all of them: the worst case for the ring.
//   switch     a yield (PendSV: save, scheduler, restore), less the cost of
//              the same loop with a plain store in place of the yield
//   hand-over  half of one round trip "signal the partner, wait for it": a
//              semaphore signal, a blocking wait and a switch, as a thread
//              that hands work to another pays it
//   tick       SysTick handler (wakes sleepers over the N threads) and the
//              switch it requests, from how much less a spinning loop gets
//              done in a window with the tick interrupt on than with it off
// The tick interrupt is off while the first two are measured.
#include <cstdint>

#include "board_mps2.h"
#include "cpu_core.h"
#include "msp432_registers.h"
#include "zolka.h"

namespace {

#define TIMER0_CTRL HW_REG32(0x40000000u)
#define TIMER0_VALUE HW_REG32(0x40000004u)
#define TIMER0_RELOAD HW_REG32(0x40000008u)
constexpr uint32_t kTimerEnable = 0x1u;
constexpr uint32_t kNsPerCount = 1000000000u / kBoardClockHz;  // 40 ns = 40 instructions

constexpr uint32_t kRepetitions = 5000;
constexpr uint32_t kTickWindowCounts = kBoardClockHz / 1000u * 20u;  // 20 ms
constexpr uint32_t kTicksInWindow = 20;
constexpr uint32_t kThreadCounts[] = {2, 8, 26};

constexpr int32_t kBlockerPriority = 5;
constexpr int32_t kPartnerPriority = 10;
constexpr int32_t kMeasuringPriority = 20;

semaphore_t to_partner;
semaphore_t to_measurer;
semaphore_t never;
volatile uint32_t sink;

uint32_t timer_now(void)
{
    return TIMER0_VALUE;
}

// Instructions (tenths) elapsed since start, per repetition.
uint32_t tenths_per_repetition(uint32_t start, uint32_t end, uint32_t repetitions)
{
    const uint64_t instructions = static_cast<uint64_t>(start - end) * kNsPerCount;
    return static_cast<uint32_t>(instructions * 10u / repetitions);
}

uint32_t digits(uint32_t value)
{
    uint32_t n = 1;
    while (value >= 10u) {
        value /= 10u;
        ++n;
    }
    return n;
}

void pad(uint32_t used, uint32_t width)
{
    for (; used < width; ++used) {
        board_print(" ");
    }
}

// Right-aligned in width characters.
void print_count(uint32_t value, uint32_t width)
{
    pad(digits(value), width);
    board_print_uint(value);
}

// Tenths as "123.4", right-aligned in width characters.
void print_tenths(uint32_t tenths, uint32_t width)
{
    pad(digits(tenths / 10u) + 2u, width);
    board_print_uint(tenths / 10u);
    board_print(".");
    board_print_uint(tenths % 10u);
}

void tick_interrupt(bool on)
{
    if (on) {
        SYSTICK_CTRL = SYSTICK_CTRL | SYSTICK_CTRL_TICKINT;
    } else {
        SYSTICK_CTRL = SYSTICK_CTRL & ~SYSTICK_CTRL_TICKINT;
        SCB_ICSR = SCB_ICSR_PENDSTCLR;
    }
}

__attribute__((noinline)) void plain_store(void)
{
    sink = 1;
}

// 2 instructions a turn (subs, bne): checks that virtual time is counting
// instructions at 1 ns each before anything is measured.
bool icount_calibrated(void)
{
    constexpr uint32_t kTurns = 200000;
    const uint32_t start = timer_now();
    uint32_t turns = kTurns;
    __asm volatile("1:\n\t"
                   "subs %0, %0, #1\n\t"
                   "bne 1b\n\t"
                   : "+r"(turns)
                   :
                   : "cc");
    const uint32_t end = timer_now();
    const uint32_t measured = (start - end) * kNsPerCount;
    board_print("calibration: ");
    board_print_uint(2u * kTurns);
    board_print(" instructions took ");
    board_print_uint(measured);
    board_print(" ns of virtual time\n");
    return measured + 200u >= 2u * kTurns && measured <= 2u * kTurns + 200u;
}

void partner_thread(void)
{
    for (;;) {
        ZOLKA_WaitSemaphore(&to_partner);
        ZOLKA_SignalSemaphore(&to_measurer);
    }
}

void blocked_thread(void)
{
    ZOLKA_WaitSemaphore(&never);
}

uint32_t measure_plain_loop(void)
{
    const uint32_t start = timer_now();
    for (uint32_t i = 0; i < kRepetitions; ++i) {
        plain_store();
    }
    return tenths_per_repetition(start, timer_now(), kRepetitions);
}

uint32_t measure_yield_loop(void)
{
    const uint32_t start = timer_now();
    for (uint32_t i = 0; i < kRepetitions; ++i) {
        StartContextSwitch();
    }
    return tenths_per_repetition(start, timer_now(), kRepetitions);
}

uint32_t measure_hand_over(void)
{
    const uint32_t start = timer_now();
    for (uint32_t i = 0; i < kRepetitions; ++i) {
        ZOLKA_SignalSemaphore(&to_partner);
        ZOLKA_WaitSemaphore(&to_measurer);
    }
    return tenths_per_repetition(start, timer_now(), 2u * kRepetitions);
}

uint32_t spin_turns_in_window(void)
{
    const uint32_t start = timer_now();
    uint32_t turns = 0;
    while (start - timer_now() < kTickWindowCounts) {
        ++turns;
    }
    return turns;
}

uint32_t measure_tick(void)
{
    tick_interrupt(false);
    const uint32_t turns_without_tick = spin_turns_in_window();
    tick_interrupt(true);
    const uint32_t turns_with_tick = spin_turns_in_window();
    // The window holds kTickWindowCounts * 40 instructions; with the tick off
    // they are all the loop's, so each turn costs window / turns_without_tick.
    const uint64_t window = static_cast<uint64_t>(kTickWindowCounts) * kNsPerCount;
    const uint64_t lost_turns = turns_without_tick > turns_with_tick ? turns_without_tick - turns_with_tick : 0;
    return static_cast<uint32_t>(lost_turns * window * 10u / turns_without_tick / kTicksInWindow);
}

void measuring_thread(void)
{
    if (!icount_calibrated()) {
        board_print("virtual time is not counting instructions: run under -icount shift=0\n");
        board_exit(false);
    }
    board_print("instructions per operation (worst-case ring: N-2 blocked threads ahead of the two that run)\n");
    board_print("threads  switch  hand-over    tick\n");
    for (const uint32_t n : kThreadCounts) {
        ZOLKA_KillAllOthers();
        ZOLKA_InitSemaphore(&to_partner, 0);
        ZOLKA_InitSemaphore(&to_measurer, 0);
        ZOLKA_InitSemaphore(&never, 0);
        ZOLKA_AddThread__Def_Starvation(partner_thread, kPartnerPriority, "partner");
        for (uint32_t i = 2; i < n; ++i) {
            ZOLKA_AddThread__Def_Starvation(blocked_thread, kBlockerPriority, "blocked");
        }
        StartContextSwitch();  // every new thread runs once and blocks
        if (NumberOfThreads != n) {
            board_print("could not set up the threads\n");
            board_exit(false);
        }
        tick_interrupt(false);
        const uint32_t plain = measure_plain_loop();
        const uint32_t yield = measure_yield_loop();
        const uint32_t hand_over = measure_hand_over();
        const uint32_t tick = measure_tick();
        print_count(n, 7);
        print_tenths(yield > plain ? yield - plain : 0, 8);
        print_tenths(hand_over, 11);
        print_tenths(tick, 8);
        board_print("\n");
    }
    board_exit(true);
}

} // namespace

int main(void)
{
    ZOLKA_Init();
    TIMER0_RELOAD = 0xFFFFFFFFu;
    TIMER0_VALUE = 0xFFFFFFFFu;
    TIMER0_CTRL = kTimerEnable;
    board_print("ZOLKA switch and tick cost on QEMU mps2-an386 (Cortex-M4F), -icount shift=0\n");
    ZOLKA_AddThread__Def_Starvation(measuring_thread, kMeasuringPriority, "measure");
    ZOLKA_Launch_Priority();
    board_exit(false);
}
