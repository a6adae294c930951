// Instruction counts on QEMU mps2-an386 under -icount shift=0 (see bench_measure.h).
#include "bench_measure.h"

#include "board_mps2.h"
#include "msp432_registers.h"

namespace bench {
namespace {

#define TIMER0_CTRL HW_REG32(0x40000000u)
#define TIMER0_VALUE HW_REG32(0x40000004u)
#define TIMER0_RELOAD HW_REG32(0x40000008u)
constexpr uint32_t kTimerEnable = 0x1u;
// 1,000,000,000 / 25,000,000 = 40 ns a count, which under -icount shift=0 is 40 instructions.
constexpr uint32_t kNsPerCount = 1000000000u / kBoardClockHz;  // 40 ns = 40 instructions
// 25,000,000 / 1000 × 20 = 500,000 counts, or 20 ms of board time.
constexpr uint32_t kTickWindowCounts = kBoardClockHz / 1000u * 20u;  // 20 ms
// Ticks in the window at one tick a millisecond; dividing by it turns the window's loss into a
// per-millisecond figure.
constexpr uint32_t kTicksInWindow = 20;

// Volatile, so each call of plain_store keeps its store.
volatile uint32_t sink;

uint32_t timer_now()
{
    return TIMER0_VALUE;
}

// Instructions (tenths) elapsed since start, per repetition.
uint32_t tenths_per_repetition(uint32_t start, uint32_t end, uint32_t repetitions)
{
    // Timer 0 counts down, so start - end is the elapsed count, and unsigned subtraction stays
    // right across a wrap. For example, 1,250 counts over 5,000 repetitions are 50,000
    // instructions or 500,000 tenths, so 100 tenths each.
    const uint64_t instructions = static_cast<uint64_t>(start - end) * kNsPerCount;
    return static_cast<uint32_t>(instructions * 10u / repetitions);
}

__attribute__((noinline)) void plain_store()
{
    sink = 1;
}

uint32_t spin_turns_in_window()
{
    const uint32_t start = timer_now();
    uint32_t turns = 0;
    while (start - timer_now() < kTickWindowCounts) {
        ++turns;
    }
    return turns;
}

} // namespace

void start_timer()
{
    // Loading 0xFFFFFFFF makes the counter run 2^32 counts, about 172 s at 25 MHz, before it
    // wraps.
    TIMER0_RELOAD = 0xFFFFFFFFu;
    TIMER0_VALUE = 0xFFFFFFFFu;
    TIMER0_CTRL = kTimerEnable;
}

// 2 instructions a turn (subs, bne).
void require_icount()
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
    // The expected time is 400,000 ns, within 200 ns, which is five timer counts. The lower bound
    // is written as an addition so the unsigned test cannot wrap below zero.
    if (measured + 200u < 2u * kTurns || measured > 2u * kTurns + 200u) {
        board_print("virtual time is not counting instructions: run under -icount shift=0\n");
        board_exit(false);
    }
}

uint32_t loop_tenths(void (*operation)(), uint32_t per_turn)
{
    const uint32_t start = timer_now();
    for (uint32_t i = 0; i < kRepetitions; ++i) {
        operation();
    }
    return tenths_per_repetition(start, timer_now(), kRepetitions * per_turn);
}

uint32_t plain_loop_tenths()
{
    return loop_tenths(&plain_store);
}

void tick_interrupt(bool on)
{
    if (on) {
        SYSTICK_CTRL = SYSTICK_CTRL | SYSTICK_CTRL_TICKINT;
    } else {
        SYSTICK_CTRL = SYSTICK_CTRL & ~SYSTICK_CTRL_TICKINT;
        // Clears a tick already pending so it does not fire after the interrupt is turned off.
        SCB_ICSR = SCB_ICSR_PENDSTCLR;
    }
}

uint32_t tick_tenths()
{
    tick_interrupt(false);
    const uint32_t turns_without_tick = spin_turns_in_window();
    tick_interrupt(true);
    const uint32_t turns_with_tick = spin_turns_in_window();
    tick_interrupt(false);
    // The window holds kTickWindowCounts * 40 instructions; with the tick off
    // they are all the loop's, so each turn costs window / turns_without_tick.
    const uint64_t window = static_cast<uint64_t>(kTickWindowCounts) * kNsPerCount;
    // Noise can leave more turns with the tick on than off; the loss is then taken as 0 rather
    // than wrapping.
    const uint64_t lost_turns = turns_without_tick > turns_with_tick ? turns_without_tick - turns_with_tick : 0;
    // For example, the window is 20,000,000 instructions. 4,000,000 turns without the tick and
    // 3,990,000 with it lose 10,000 turns. Then 10,000 × 20,000,000 × 10 / 4,000,000 / 20 = 25,000
    // tenths, or 2,500 instructions a millisecond.
    return static_cast<uint32_t>(lost_turns * window * 10u / turns_without_tick / kTicksInWindow);
}

void print_row_start(const char* image, uint32_t threads)
{
    board_print("row ");
    board_print(image);
    board_print(" ");
    board_print_uint(threads);
}

void print_figure(const char* name, uint32_t tenths)
{
    board_print(" ");
    board_print(name);
    board_print(" ");
    board_print_uint(tenths);
}

void print_row_end()
{
    board_print("\n");
}

} // namespace bench
