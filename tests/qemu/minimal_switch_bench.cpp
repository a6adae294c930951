// The floor the kernel's switch and tick are measured against: the minimal
// PendSV switch and tick of minimal_switch.S, measured on QEMU mps2-an386
// under `-icount shift=0` exactly as kernel_bench.cpp measures the kernel
// (bench_measure.h), and run beside it by bench/qemu_switch_cost.sh. Not a
// test.
//
// main is the measuring thread, the least urgent (thread 31, bit 0). Before
// measuring, one more urgent thread is made ready and yielded to, runs, takes
// itself off the bitmap and yields back, so the figures are those of a
// switch that really moves between threads. While measuring only the
// measuring thread is ready, as in the kernel's run; the bitmap pick costs
// the same whatever the number of threads, so each N gets the same work.
#include <cstdint>

#include "BSP.h"
#include "bench_measure.h"
#include "board_mps2.h"
#include "msp432_registers.h"

extern "C" {
// Read and written by minimal_switch.S.
uint32_t minimal_running;
uint32_t minimal_saved_sp[32];
volatile uint32_t minimal_ready;
volatile uint32_t minimal_ticks;
void SystemInit(void);
}

namespace {

constexpr uint32_t kMeasuringThread = 31;
constexpr uint32_t kVisitingThread = 0;
constexpr uint32_t kExcReturnThreadMspBasic = 0xFFFFFFF9u;
constexpr uint32_t kThumbState = 0x01000000u;
constexpr uint32_t kStackWords = 128;

uint32_t ready_bit(uint32_t thread) { return 1u << (31u - thread); }

alignas(8) uint32_t visitor_stack[kStackWords];
volatile bool visitor_ran = false;

void request_switch()
{
    SCB_ICSR = SCB_ICSR_PENDSVSET;
}

// Runs once: notes it ran, leaves the bitmap and hands the processor back.
void visitor()
{
    visitor_ran = true;
    minimal_ready = minimal_ready & ~ready_bit(kVisitingThread);
    request_switch();
    for (;;) {
    }
}

// A suspended thread's stack as the switch leaves it: r4-r11, EXC_RETURN,
// then the hardware frame r0-r3, r12, lr, pc, xPSR.
void prepare_visitor()
{
    uint32_t* frame = &visitor_stack[kStackWords - 17];
    for (uint32_t i = 0; i < 17; ++i) frame[i] = 0;
    frame[8] = kExcReturnThreadMspBasic;
    frame[9 + 6] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&visitor)) & ~1u;
    frame[9 + 7] = kThumbState;
    minimal_saved_sp[kVisitingThread] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(frame));
}

} // namespace

int main(void)
{
    SystemInit();
    BSP_InitBoard();
    bench::start_timer();
    board_print("minimal PendSV switch on QEMU mps2-an386 (Cortex-M4F), -icount shift=0\n");
    SCB_SHPR_BYTE(kExceptionSysTick) = 0xE0;
    SCB_SHPR_BYTE(kExceptionPendSv) = 0xE0;
    SYSTICK_LOAD = kBoardClockHz / 1000u - 1u;
    SYSTICK_VAL = 0;
    SYSTICK_CTRL = SYSTICK_CTRL_CLKSOURCE | SYSTICK_CTRL_ENABLE;
    minimal_running = kMeasuringThread;
    minimal_ready = ready_bit(kMeasuringThread);

    prepare_visitor();
    minimal_ready = minimal_ready | ready_bit(kVisitingThread);
    request_switch();
    if (!visitor_ran || minimal_running != kMeasuringThread) {
        board_print("FAIL the minimal switch did not go to the other thread and back\n");
        board_exit(false);
    }

    bench::require_icount();
    for (const uint32_t n : bench::kThreadCounts) {
        const uint32_t plain = bench::plain_loop_tenths();
        const uint32_t yield = bench::loop_tenths(&request_switch);
        const uint32_t tick = bench::tick_tenths();
        bench::print_row_start("minimal", n);
        bench::print_figure("switch", yield > plain ? yield - plain : 0);
        bench::print_figure("tick", tick);
        bench::print_row_end();
    }
    board_exit(true);
}
