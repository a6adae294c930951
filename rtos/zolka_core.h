// ZOLKA's core: a small preemptive priority kernel.
//
// Threads live in a fixed table of control blocks and stacks, linked into one
// ring ordered by priority (most urgent first). A 1 ms tick wakes sleepers,
// runs periodic events and requests a context switch; the scheduler picks the
// thread to run at every switch. Semaphores block their waiters, periodic
// events run inside the tick, interrupt events are installed into a RAM copy of
// the vector table, and FIFOs carry 32-bit words from producers to consumers.
// Sizes and rules come from the deliverable's zolka_settings.h.
//
// Each kernel object has one core here, which takes the kernel's lock itself
// where it changes shared state. The names the programs call it by, where a
// build has names of its own, are one-line calls over this core in zolka.h,
// which is the header programs include.
//
// Every operation says where it may be called from: "before launch" is main
// before ZOLKA_Launch (or ZOLKA_Launch_Priority); "threads" are thread code
// after launch; "handlers" are interrupt handlers and periodic events (which
// run inside the tick).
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
// moves the vector table into RAM. Called from: before launch, once.
void ZOLKA_Init(void);
// Adds a thread to the ring by the build's insertion rule.
// Called from: before launch and threads.
sched_err_code_t ZOLKA_AddThread(void (*entry)(void), int32_t priority, uint32_t starvation_age,
                                 const char* name);
// The free slot and the ring neighbours a new thread of this priority goes
// between. Called from: ZOLKA_AddThread, inside its critical section.
OrganizedPriorityObject_t FindEmptyTcb(int32_t priority);
// Starts the tick and the most urgent thread; returns only NO_THREADS_SCHEDULED.
// Called from: before launch, once.
sched_err_code_t ZOLKA_Launch_Priority(void);
// Starts the tick and the thread the build's launch rule names; returns only
// NO_THREADS_SCHEDULED. Called from: before launch, once.
int32_t ZOLKA_Launch(void);
// The reference and round-robin rules, as the context switch runs them.
// Called from: the context switch only.
void ZOLKA_Scheduler_Priority(void);
void ZOLKA_Scheduler(void);
// Runs the build's scheduler. Called from: the context switch only.
void ZOLKA_RunScheduler(void);
// Puts the running thread to sleep for durationMS ticks. Called from: threads only.
// Host code that also sees the C library's sleep() (the simulator's tests)
// calls it zolka_sleep: the same function, under a name that does not clash.
#if !(defined(ZOLKA_TARGET_SIM) && defined(_UNISTD_H))
void sleep(uint32_t durationMS);
#endif
void zolka_sleep(uint32_t durationMS) __asm__("sleep");
// Masks interrupts and returns the previous mask.
// Called from: anywhere (before launch, threads, handlers).
int32_t StartCriticalSection(void);
// Restores the mask StartCriticalSection returned.
// Called from: anywhere (before launch, threads, handlers).
void EndCriticalSection(int32_t state);
// Pends the context switch. Called from: threads and handlers.
void StartContextSwitch(void);
// Where a thread's entry function returns to: the thread ends itself.
// Called from: threads, as their entry function's return.
void ZOLKA_ThreadReturned(void);
// The tick and the context switch. Called from: their exceptions only.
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
// Id of the running thread (of the interrupted one, in a handler).
// Called from: threads and handlers.
threadId_t ZOLKA_GetThreadId(void);
// Ends the live thread with this id. Called from: threads.
sched_err_code_t ZOLKA_KillThread(threadId_t id);
// Ends the calling thread; returns only when it is the last one.
// Called from: threads.
sched_err_code_t ZOLKA_KillSelf(void);

// ---- Semaphores ----------------------------------------------------------------
// Sets the count; threads already blocked on s stay blocked.
// Called from: before launch and threads.
void ZOLKA_InitSemaphore(semaphore_t* s, int32_t value);
// Blocks until the caller holds a unit. Called from: threads only.
void ZOLKA_WaitSemaphore(semaphore_t* s);
// Releases a unit, readying one waiter. Called from: threads and handlers.
void ZOLKA_SignalSemaphore(semaphore_t* s);

// ---- Periodic and interrupt events --------------------------------------------
// Runs the periodic events due at this tick. Called from: the tick only.
void ZOLKA_RunPeriodicEvents(void);
// Copies the vector table in use into RAM and points VTOR at the copy.
// Called from: ZOLKA_Init.
void ZOLKA_InitRamVectorTable(void);

// ---- FIFOs (linked by the deliverables that use them) --------------------------
// Empties FIFO FIFOIndex. Returns 1 (or the index, in builds whose FIFOs keep
// sixteen words) when the FIFO was reset; 2 (-1) for an index outside 0..3.
// Called from: before launch, and threads while no thread reads that FIFO and
// no handler writes it (a reader already blocked on it would stay blocked).
int32_t ZOLKA_InitFIFO(uint32_t FIFOIndex);
// The oldest word, blocking while the FIFO is empty. Called from: threads only.
uint32_t readFIFO(uint32_t FIFOChoice);
// Queues a word, never blocking: into a full FIFO the oldest word is lost to
// make room (LostData counts it) and the result is 2, else 1.
// Called from: threads and handlers.
int32_t writeFIFO(uint32_t FIFOChoice, uint32_t Data);

} // extern "C"

namespace zolka {

// Kills every live thread but the one with id `spared` (and, unless it is -1,
// every thread of priority `spared_priority`), in slot order and all inside
// one critical section, but never the last live thread. Returns when_alone
// when only one thread was alive, else NO_ERROR. Called from: threads.
sched_err_code_t kill_all_but(threadId_t spared, int32_t spared_priority, sched_err_code_t when_alone);

// The control block of the live thread with this id, or null.
// Called from: threads and handlers.
tcb_t* live_thread(threadId_t id);

// Adds a periodic event whose first run is first_delay ms from now (plus its
// index, which staggers events added together). Called from: before launch
// and threads.
sched_err_code_t add_periodic_event(void (*handler)(void), uint32_t period, uint32_t first_delay);

// Installs an interrupt handler after range's checks of number and priority.
// Called from: before launch and threads.
sched_err_code_t install_interrupt_event(void (*handler)(void), uint32_t priority, int32_t irq,
                                         const zolka_rules::InterruptEventRange& range);

} // namespace zolka
