// ZOLKA: a small preemptive priority kernel.
//
// Threads live in a fixed table of control blocks and stacks, linked into one
// ring ordered by priority (most urgent first). A 1 ms tick wakes sleepers,
// runs periodic events and requests a context switch; the scheduler picks the
// thread to run at every switch. Semaphores block their waiters, periodic
// events run inside the tick, interrupt events are installed into a RAM copy of
// the vector table, and FIFOs carry 32-bit words from producers to consumers.
// Sizes and rules come from the deliverable's zolka_settings.h.
#pragma once
#include <cstdint>
#include <type_traits>

#include "irq_numbers.h"
#include "zolka_rules.h"
#include "zolka_settings.h"
#include "zolka_types.h"

static_assert(!std::is_same_v<std::remove_cv_t<decltype(zolka_settings::kKernel)>, zolka_rules::KernelNotGiven>,
              "zolka_settings.h must define zolka_settings::kKernel (a zolka_rules::Kernel)");

namespace zolka {
// The build's kernel settings (zolka_settings.h), checked here by name.
constexpr zolka_rules::Kernel kBuild = zolka_settings::kKernel;
constexpr uint32_t kThreadSlots = kBuild.thread_slots;
constexpr uint32_t kMaxLiveThreads = kBuild.max_live_threads;
constexpr uint32_t kStackWords = kBuild.stack_words;
constexpr uint32_t kPeriodicEvents = kBuild.periodic_events;
// Storage for the periodic events; a build without them keeps one unused entry.
constexpr uint32_t kPeriodicEventStorage = kPeriodicEvents == 0 ? 1 : kPeriodicEvents;
constexpr uint32_t kFifoCount = 4;
constexpr uint32_t kLowestInterruptPriority = 7;   // 3 implemented priority bits
// The smallest stack: the initial frame plus a chain of nested handlers on top of it.
constexpr uint32_t kSmallestStackWords = 64;
constexpr uint32_t kIrqMax = PORT6_IRQn;
static_assert(kBuild.thread_slots >= 1, "zolka_settings kKernel.thread_slots: at least one thread slot");
static_assert(kBuild.max_live_threads >= 1 && kBuild.max_live_threads <= kBuild.thread_slots,
              "zolka_settings kKernel.max_live_threads: between 1 and thread_slots");
static_assert(kBuild.stack_words >= kSmallestStackWords,
              "zolka_settings kKernel.stack_words: smaller than the kernel's initial frame and a handler chain (64 words)");
static_assert(kBuild.tick_priority <= kLowestInterruptPriority,
              "zolka_settings kKernel.tick_priority: above 7, the lowest of the 3 implemented priority bits");
static_assert(kBuild.switch_priority <= kLowestInterruptPriority,
              "zolka_settings kKernel.switch_priority: above 7, the lowest of the 3 implemented priority bits");
static_assert(kBuild.interrupt_events.highest_priority <= kLowestInterruptPriority,
              "zolka_settings kKernel.interrupt_events.highest_priority: above 7");
static_assert(kBuild.interrupt_events.lowest_irq >= 0 && kBuild.interrupt_events.lowest_irq <= kBuild.interrupt_events.highest_irq &&
                  kBuild.interrupt_events.highest_irq <= static_cast<int32_t>(kIrqMax),
              "zolka_settings kKernel.interrupt_events: lowest_irq..highest_irq must lie within the chip's interrupts");
} // namespace zolka

extern "C" {

// ---- Kernel state read by applications and tests ---------------------------
extern tcb_t threadControlBlocks[zolka::kThreadSlots];
extern int32_t threadStacks[zolka::kThreadSlots][zolka::kStackWords];
extern uint32_t NumberOfThreads;
extern uint16_t IDCounter;
extern volatile uint32_t SystemTime;
extern tcb_t* head;
extern tcb_t* volatile CurrentlyRunningThread;
extern ptcb_t Pthread[zolka::kPeriodicEventStorage];
extern uint32_t NumberOfPthreads;
extern ptcb_t* CurrentlyRunningPeriodicThread;
extern uint32_t RamVectorTable[kVectorCount];
extern FIFO_t FIFOs[zolka::kFifoCount];

// ---- Threads, start and scheduling ------------------------------------------
// First kernel call of every main: resets the kernel, brings the board up and
// moves the vector table into RAM. Called from: main, once.
void ZOLKA_Init(void);
// Adds a thread. Called from: main and threads.
sched_err_code_t ZOLKA_AddThread(void (*entry)(void), int32_t priority, uint32_t starvation_age,
                                 const char* name);
sched_err_code_t ZOLKA_AddThread__Def_Starvation(void (*entry)(void), int32_t priority, const char* name);
OrganizedPriorityObject_t FindEmptyTcb(int32_t priority);
// Starts the tick and the most urgent thread; returns only NO_THREADS_SCHEDULED.
sched_err_code_t ZOLKA_Launch_Priority(void);
// Starts the tick and the thread in slot 0; never returns.
int32_t ZOLKA_Launch(void);
void ZOLKA_Scheduler_Priority(void);
void ZOLKA_Scheduler(void);
// Runs the build's scheduler; called by the context switch only.
void ZOLKA_RunScheduler(void);
// Puts the running thread to sleep for durationMS ticks. Called from: threads.
#if defined(ZOLKA_TARGET_SIM) && defined(_UNISTD_H)
// Host code that also sees the C library's sleep() (the simulator's tests)
// reaches the kernel's under another name; the symbol is the same.
void zolka_sleep(uint32_t durationMS) __asm__("sleep");
#else
void sleep(uint32_t durationMS);
#endif
// The name Lumetrail's and Rallyon's applications call sleep by.
void OS_Sleep(uint32_t durationMS);
// Requests a context switch; Inkrelay's idle thread calls it in its loop.
void ZOLKA_Yield(void);
// Masks interrupts and returns the previous mask. Called from: anywhere.
int32_t StartCriticalSection(void);
// Restores the mask StartCriticalSection returned. Called from: anywhere.
void EndCriticalSection(int32_t state);
// Pends the context switch. Called from: anywhere.
void StartContextSwitch(void);
// Where a thread's entry function returns to: the thread ends itself.
void ZOLKA_ThreadReturned(void);
void SysTick_Handler(void);
void PendSV_Handler(void);
#if defined(ZOLKA_KERNEL_CHECKS)
// Checking builds: the port stops the run here when a kernel invariant does
// not hold, and the switch offers each choice to zolka_check_switch.
[[noreturn]] void zolka_kernel_check_failed(const char* what);
tcb_t* zolka_check_switch(tcb_t* next);
extern uint32_t zolka_switches_checked;
#endif

// ---- Thread ids and killing ---------------------------------------------------
threadId_t ZOLKA_GetThreadId(void);
sched_err_code_t ZOLKA_KillThread(threadId_t id);
sched_err_code_t ZOLKA_KillSelf(void);
void ZOLKA_KillAllOthers(void);
// Every other live thread dead at once, the caller alone as head.
// ONE_THREAD_LEFT when the caller is already alone (Fusegrid, golf).
sched_ErrCode_t ZOLKA_KillAllOtherThreads(void);
// As ZOLKA_KillAllOtherThreads, but CANNOT_KILL_LAST_THREAD when alone
// (Lumetrail; chess calls it ZOLKA_KillAll).
sched_err_code_t ZOLKA_KillAllThreads(void);
sched_err_code_t ZOLKA_KillAll(void);
// ZOLKA_KillThread on every other live thread (Inkrelay).
void ZOLKA_KillOthers(void);
// The control block of the live thread with this id, or null (Inkrelay).
tcb_t* ZOLKA_GetThread(threadId_t id);
// Rallyon's names: kills every live thread whose id differs from id and whose
// priority is not 1 (the idle thread's); and the plain id and kill operations.
void KillAll(threadId_t id);
sched_err_code_t KillThread(threadId_t id);
sched_err_code_t KillSelf(void);
threadId_t GetThreadId(void);

// ---- Semaphores ----------------------------------------------------------------
// Called from: main and threads.
void ZOLKA_InitSemaphore(semaphore_t* s, int32_t value);
// Blocks until the caller holds a unit. Called from: threads only.
void ZOLKA_WaitSemaphore(semaphore_t* s);
// Releases a unit, readying one waiter. Called from: threads and handlers.
void ZOLKA_SignalSemaphore(semaphore_t* s);

// ---- Periodic and interrupt events --------------------------------------------
sched_err_code_t ZOLKA_AddPeriodicEvent(void (*handler)(void), uint32_t period);
sched_err_code_t ZOLKA_AddAperiodicEvent_Priority(void (*handler)(void), uint32_t priority, int32_t IRQn);
// The same, with the build's own ranges of interrupt numbers and priorities
// and its own refusal results (Fusegrid, chess, Rallyon).
sched_err_code_t ZOLKA_AddAPeriodicEvent(void (*handler)(void), uint32_t priority, int32_t IRQn);
// A periodic event whose first run is delayed by offset ms more (Lumetrail).
sched_err_code_t ZOLKA_AddPeriodicThread(void (*handler)(void), uint32_t period, uint32_t offset);
void ZOLKA_RunPeriodicEvents(void);
void ZOLKA_InitRamVectorTable(void);

// ---- FIFOs (linked by the deliverables that use them) --------------------------
// Returns 1 (or the index, in builds whose FIFOs keep sixteen words) when the
// FIFO was reset; 2 (-1) for an index outside 0..3.
int32_t ZOLKA_InitFIFO(uint32_t FIFOIndex);
uint32_t readFIFO(uint32_t FIFOChoice);
int32_t writeFIFO(uint32_t FIFOChoice, uint32_t Data);

} // extern "C"

// The forms of ZOLKA_AddThread most builds' applications call: without a
// starvation age, and (round-robin builds) without priority or name.
sched_err_code_t ZOLKA_AddThread(void (*entry)(void), int32_t priority, const char* name);
sched_err_code_t ZOLKA_AddThread(void (*entry)(void));

// The whole body of a program's idle thread: it never sleeps or blocks, so a
// thread is always ready; in the builds whose idle thread yields, every turn
// requests a switch. Called from: threads; never returns.
[[noreturn]] inline void ZOLKA_Idle(void)
{
    for (;;) {
        if constexpr (zolka::kBuild.idle_yields) {
            ZOLKA_Yield();
        }
    }
}
