// Measuring instructions on QEMU mps2-an386 under `-icount shift=0`, shared by
// the kernel's benchmark (kernel_bench.cpp) and the minimal switch it is
// compared with (minimal_switch_bench.cpp).
//
// QEMU does not model the DWT cycle counter (its registers read as zero), so
// time comes from the board's CMSDK timer 0, a 32-bit down counter on the
// 25 MHz clock: one count is 40 ns. Under `-icount shift=0` virtual time
// advances exactly 1 ns per executed instruction, so one timer count is 40
// instructions. Each figure is the total for K repetitions divided by K, so
// the timer's 40-instruction grain adds at most 80/K to it. A calibration loop
// of known length checks the 1 ns-per-instruction premise first and the run
// stops if it does not hold.
//
// Exception entry and return (the hardware's register stacking) take no
// virtual time in QEMU, so the figures are instructions executed, not cycles.
//
// Each image prints its figures as lines "row <image> <threads> <name>
// <tenths> ...", which bench/qemu_switch_cost.sh sets side by side.
#pragma once
#include <cstdint>

namespace bench {

constexpr uint32_t kRepetitions = 5000;
constexpr uint32_t kThreadCounts[] = {2, 8, 26};

// Starts timer 0 counting down from its largest value.
void start_timer();
// Stops the run unless virtual time counts one nanosecond per instruction.
void require_icount();
// Instructions (tenths) per turn of a loop that calls a function doing one
// store: what the measured loops cost besides what they measure.
uint32_t plain_loop_tenths();
// Instructions (tenths) per turn of a loop calling `operation` kRepetitions
// times, divided over `per_turn` operations.
uint32_t loop_tenths(void (*operation)(), uint32_t per_turn = 1);
// Instructions (tenths) the tick takes per millisecond (its handler and the
// switch it requests): how much less a spinning loop gets done in a 20 ms
// window with the tick's interrupt on than with it off. The tick's interrupt
// is left off.
uint32_t tick_tenths();
// Turns SysTick's interrupt on or off (clearing a pending tick when off).
void tick_interrupt(bool on);
// "row <image> <threads>", then " <name> <tenths>" per figure, then a line end.
void print_row_start(const char* image, uint32_t threads);
void print_figure(const char* name, uint32_t tenths);
void print_row_end();

} // namespace bench
