// Threads, the ring of live threads, launch, the tick and sleep.
//
// All threads sit in one ring ordered by urgency (most urgent first; in order
// of adding where the build has no priorities). Beside the ring the kernel
// keeps it as bit masks by ring position (kernel_internal.h): which threads
// are ready, where runs of equal priority lie. The build's scheduler
// (schedulers.cpp) reads those masks, so picking the next thread costs the
// same however many threads there are. Sleeping threads also sit on a list
// in the order they wake, so the tick, which runs every millisecond, looks
// only at its front; then it requests a context switch, and the port's
// switch saves the running thread, takes the next one (the choice the kernel
// made ahead, where the build's rule allows it, or else the scheduler's) and
// restores it.
#include <cstring>

#include "BSP.h"
#include "ClockSys.h"
#include "cpu_core.h"
#include "driverlib.h"
#include "kernel_internal.h"
#include "msp432_registers.h"
#include "port/port.h"

tcb_t threadControlBlocks[zolka::kThreadSlots];
// 8-byte aligned, as the calling convention wants every thread's stack.
alignas(8) int32_t threadStacks[zolka::kThreadSlots][zolka::kStackWords];
// What the stack headroom report needs of the build (each thread's stack size
// and the priorities of the tick and of the switch), read from this object
// file; nothing in the image refers to it, so it takes no flash.
extern "C" const uint32_t zolkaStackFacts[3] = {zolka::kStackWords * sizeof(int32_t), zolka::kBuild.tick_priority,
                                                zolka::kBuild.switch_priority};
uint32_t NumberOfThreads;
uint16_t IDCounter;
volatile uint32_t SystemTime;
tcb_t* head;
tcb_t* volatile CurrentlyRunningThread;

namespace zolka {
RingMasks ring_masks;
uint32_t equals_after_position[zolka::kThreadSlots];
tcb_t* ring_at[zolka::kThreadSlots];
tcb_t* sleepers;

void rebuild_ring_masks()
{
    RingMasks masks{};
    tcb_t* t = head;
    for (uint32_t i = 0; i < NumberOfThreads; ++i, t = t->next) {
        const uint32_t bit = 1u << i;
        ring_at[i] = t;
        t->ring_bit = bit;
        masks.all |= bit;
        if (is_ready(t)) masks.ready |= bit;
        if (i != 0 && t->priority == t->prev->priority) masks.equal_to_previous |= bit;
        if (t->priority == 255) masks.lowest_priority |= bit;
    }
    // Runs of equals, from the tail back: the equals after a position are
    // its successor and the successor's equals, when they share its priority.
    uint32_t after = 0;
    for (uint32_t i = NumberOfThreads; i-- > 0;) {
        const uint32_t successor = 1u << (i + 1);
        after = (masks.equal_to_previous & successor) != 0 ? after | successor : 0;
        equals_after_position[i] = after;
    }
    ring_masks = masks;
    rebuild_waiters();
    remake_switch_choice();
    check_kernel();
}

void forget_sleeper(tcb_t* t)
{
    for (tcb_t** link = &sleepers; *link != nullptr; link = &(*link)->sleep_next) {
        if (*link == t) {
            *link = t->sleep_next;
            t->sleep_next = nullptr;
            return;
        }
    }
}
} // namespace zolka

using namespace zolka;

namespace {

constexpr RingInsert kRingInsert = zolka::kBuild.ring_insert;
constexpr Sleep kSleep = zolka::kBuild.sleep;
constexpr uint32_t kFixedTickReload = 48000;   // 1 ms at 48 MHz
constexpr uint32_t kStartingWord = zolka::kStackWords - kFrameWords;
constexpr uint32_t kThumbState = 0x01000000u;
static_assert(kFrameWords <= 32, "the initial frame fits well inside the smallest stack");

void write_initial_frame(uint32_t slot, void (*entry)(void))
{
    int32_t* frame = &threadStacks[slot][kStartingWord];
    static constexpr uint32_t kRegisters[8] = {
        0x04040404u, 0x05050505u, 0x06060606u, 0x07070707u, // r4..r7
        0x08080808u, 0x09090909u, 0x10101010u, 0x11111111u, // r8..r11
    };
    static constexpr uint32_t kHardwareFrame[kHardwareFrameWords] = {
        0u,          0x01010101u, 0x02020202u, 0x03030303u, // r0..r3
        0x12121212u, 0u,          0u,          kThumbState, // r12, lr, pc, xPSR
    };
    uint32_t word = 0;
    for (; word < kSavedWordsBeforeR4; ++word) {
        frame[word] = static_cast<int32_t>(0x03030303u);   // r3's word, kept only for alignment
    }
    for (const uint32_t value : kRegisters) {
        frame[word++] = static_cast<int32_t>(value);
    }
    if constexpr (kExcReturnSavedOnStack) {
        frame[word++] = static_cast<int32_t>(kExcReturnThreadMspBasic);   // no FPU context yet
    }
    for (const uint32_t value : kHardwareFrame) {
        frame[word++] = static_cast<int32_t>(value);
    }
    // lr: a thread whose entry function returns ends itself there.
    frame[kFrameLrWord] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(&ZOLKA_ThreadReturned));
    frame[kFramePcWord] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(entry) & kFramePcMask);
    threadControlBlocks[slot].sp = frame;
}

void start_tick()
{
    SYSTICK_CTRL = 0;
    if constexpr (zolka::kBuild.tick_reload == TickReload::Fixed48000) {
        SYSTICK_LOAD = kFixedTickReload - 1u;
    } else {
        SYSTICK_LOAD = ClockSys_GetSysFreq() / 1000u - 1u;
    }
    SYSTICK_VAL = 0;
    SCB_SHPR_BYTE(kExceptionSysTick) = static_cast<uint8_t>(zolka::kBuild.tick_priority << 5);
    SCB_SHPR_BYTE(kExceptionPendSv) = static_cast<uint8_t>(zolka::kBuild.switch_priority << 5);
    SYSTICK_CTRL = SYSTICK_CTRL_CLKSOURCE | SYSTICK_CTRL_TICKINT | SYSTICK_CTRL_ENABLE;
}

// Whether a new thread becomes the head of the ring.
bool becomes_head(const tcb_t* t)
{
    if constexpr (kRingInsert == RingInsert::BeforeEquals) {
        return !more_urgent(head->priority, t->priority);
    } else if constexpr (kRingInsert == RingInsert::AfterHeadEquals) {
        return more_urgent(t->priority, head->priority);
    } else if constexpr (kRingInsert == RingInsert::FrontOfEqualMax) {
        return !more_urgent(head->priority, t->priority);
    } else {
        return false;
    }
}

// Which thread the launch starts.
tcb_t* first_to_run()
{
    constexpr Launch rule = zolka::kBuild.launch;
    if constexpr (rule == Launch::Head) {
        return head;
    } else if constexpr (rule == Launch::MostUrgentFromSlot0) {
        tcb_t* best = &threadControlBlocks[0];
        tcb_t* t = best->next;
        for (uint32_t i = 1; i < NumberOfThreads; ++i, t = t->next) {
            if (more_urgent(t->priority, best->priority)) best = t;
        }
        return best;
    } else if constexpr (rule == Launch::SchedulerChoice) {
        CurrentlyRunningThread = &threadControlBlocks[0];
        ZOLKA_RunScheduler();
        return CurrentlyRunningThread;
    } else {
        return &threadControlBlocks[0];
    }
}

// How many ticks after a call of sleep(duration) the build's sleep rule wakes
// the thread (0 stands for 2^32 ticks, a full turn of SystemTime). The tick
// then only compares its front sleeper's wake tick with SystemTime.
[[maybe_unused]] uint32_t ticks_until_wake(uint32_t duration)
{
    if constexpr (kSleep == Sleep::AtEqualTime) {
        // At the tick that makes SystemTime equal to the wake time: 0 ms waits a full turn.
        return duration;
    } else if constexpr (kSleep == Sleep::AtOrPastTime) {
        // At the first tick where SystemTime - wake time, as a signed 32-bit
        // number, is not negative: the duration itself, except that 0 and
        // durations beyond 2^31 + 1 read as already past at the next tick.
        return duration == 0 || duration > 0x80000001u ? 1u : duration;
    } else {
        // Countdown: the milliseconds left, counted down by each tick; 0 wakes at the next.
        return duration == 0 ? 1u : duration;
    }
}

// Puts a thread on the list of sleepers after every one that wakes no later.
[[maybe_unused]] void add_sleeper(tcb_t* t)
{
    const uint32_t now = SystemTime;
    const uint32_t wait = t->wake_at - now - 1u;
    tcb_t** link = &sleepers;
    while (*link != nullptr && (*link)->wake_at - now - 1u <= wait) {
        link = &(*link)->sleep_next;
    }
    t->sleep_next = *link;
    *link = t;
}

// Wakes the sleepers due at this tick: they lead the list, and wake together.
// Out of line, so that a tick with no one to wake stays short. Masked: an
// interrupt event more urgent than the tick may signal a semaphore, which
// changes the same ready mask and the switch's choice.
[[gnu::noinline, maybe_unused]] void wake_due_sleepers(uint32_t now)
{
    const int32_t state = StartCriticalSection();
    tcb_t* t = sleepers;
    while (t != nullptr && t->wake_at == now) {
        t->asleep = 0;
        t->sleep_count = 0;
        set_ready_bit(t);
        t = t->sleep_next;
    }
    sleepers = t;
    remake_switch_choice();
    check_kernel();
    EndCriticalSection(state);
}

} // namespace

void ZOLKA_Init(void)
{
    IDCounter = 0;
    SystemTime = 0;
    NumberOfThreads = 0;
    NumberOfPthreads = 0;
    // Every slot free, as at power-up, also when main runs again after a reset.
    for (tcb_t& t : threadControlBlocks) {
        t.alive = 0;
        t.ring_bit = 0;
        t.sleep_next = nullptr;
    }
    ring_masks = RingMasks{};
    rebuild_waiters();
    sleepers = nullptr;
    if constexpr (zolka::kBuild.floating_point_shared_by_all_threads) {
        // Basic exception frames only: the floating-point registers are not
        // saved on exception entry and every thread shares them.
        FPU_enableModule();
        FPU_disableStacking();
    }
    if constexpr (zolka::kBuild.vector_table == VectorTable::BeforeBoardInit) {
        ZOLKA_InitRamVectorTable();
    }
    BSP_InitBoard();
    if constexpr (zolka::kBuild.vector_table == VectorTable::AfterBoardInit) {
        ZOLKA_InitRamVectorTable();
    }
}

// The free slot (lowest first) and the ring neighbours a new thread of this
// priority goes between, by the build's insertion rule.
OrganizedPriorityObject_t FindEmptyTcb(int32_t priority)
{
    OrganizedPriorityObject_t result{};
    result.err = NO_ERROR;
    if (NumberOfThreads != 0) {
        const auto wanted = static_cast<uint8_t>(priority);
        // By default the new thread goes at the tail, just before the head.
        result.next = head;
        result.prev = head->prev;
        if constexpr (kRingInsert == RingInsert::BeforeEquals) {
            // Before the first thread that is not more urgent: before its equals.
            tcb_t* t = head;
            for (uint32_t i = 0; i < NumberOfThreads; ++i, t = t->next) {
                if (!more_urgent(t->priority, wanted)) {
                    result.next = t;
                    result.prev = t->prev;
                    break;
                }
            }
        } else if constexpr (kRingInsert == RingInsert::AfterHeadEquals) {
            // Strictly more urgent than the head: in front of it. Otherwise
            // before the first thread, from the head's successor on, whose
            // number is equal or larger.
            if (!more_urgent(wanted, head->priority)) {
                tcb_t* t = head->next;
                for (uint32_t i = 1; i < NumberOfThreads; ++i, t = t->next) {
                    if (!more_urgent(t->priority, wanted)) {
                        result.next = t;
                        result.prev = t->prev;
                        break;
                    }
                }
            }
        } else if constexpr (kRingInsert == RingInsert::FrontOfEqualMax) {
            // At least as urgent as the head: in front of it. Otherwise behind
            // the last thread that is at least as urgent.
            if (more_urgent(head->priority, wanted)) {
                tcb_t* last = head;
                while (last->next != head && !more_urgent(wanted, last->next->priority)) last = last->next;
                result.prev = last;
                result.next = last->next;
            }
        }
    }
    uint32_t slot = 0;
    while (slot < zolka::kThreadSlots && threadControlBlocks[slot].alive != 0) {
        ++slot;
    }
    if (slot == zolka::kThreadSlots) {
        result.err = THREAD_LIMIT_REACHED;
        return result;
    }
    result.empty_slot = slot;
    result.current = &threadControlBlocks[slot];
    return result;
}

sched_err_code_t ZOLKA_AddThread(void (*entry)(void), int32_t priority, uint32_t starvation_age,
                                 const char* name)
{
    const int32_t state = StartCriticalSection();
    if (NumberOfThreads >= zolka::kMaxLiveThreads) {
        EndCriticalSection(state);
        return THREAD_LIMIT_REACHED;
    }
    const OrganizedPriorityObject_t place = FindEmptyTcb(priority);
    if (place.err != NO_ERROR) {
        EndCriticalSection(state);
        return place.err;
    }
    tcb_t* t = place.current;
    write_initial_frame(place.empty_slot, entry);
    t->priority = static_cast<uint8_t>(priority);
    t->priority_perm = t->priority;
    t->alive = 1;
    t->asleep = 0;
    t->sleep_count = 0;
    t->age = 0;
    t->blocked = nullptr;
    t->wake_at = 0;
    t->sleep_next = nullptr;
    t->starvation_age = starvation_age;
    t->id = static_cast<threadId_t>(reinterpret_cast<uintptr_t>(t)) | (static_cast<uint32_t>(IDCounter) << 16);
    ++IDCounter;
    std::memset(t->name, 0, sizeof t->name);
    for (uint32_t i = 0; name != nullptr && i < sizeof t->name; ++i) {
        t->name[i] = name[i];
        if (name[i] == '\0') {
            break;
        }
    }
    if (NumberOfThreads == 0) {
        t->next = t;
        t->prev = t;
        head = t;
    } else {
        t->next = place.next;
        t->prev = place.prev;
        place.prev->next = t;
        place.next->prev = t;
        if (becomes_head(t)) {
            head = t;
        }
    }
    Port_ThreadPrepared(place.empty_slot);
    ++NumberOfThreads;
    rebuild_ring_masks();
    EndCriticalSection(state);
    return NO_ERROR;
}

sched_err_code_t ZOLKA_Launch_Priority(void)
{
    if (NumberOfThreads == 0) {
        return NO_THREADS_SCHEDULED;
    }
    // No tick may switch away from main before the first thread is entered;
    // ZOLKA_Start unmasks interrupts as it jumps to the thread.
    (void)StartCriticalSection();
    CurrentlyRunningPeriodicThread = &Pthread[0];
    CurrentlyRunningThread = head;
    start_tick();
    ZOLKA_Start(head);
}

// The build's launch: starts the tick and the thread its rule names.
int32_t ZOLKA_Launch(void)
{
    // With no thread there is nothing to start: report it, as the reference
    // launch does, rather than jump into an empty slot.
    if (NumberOfThreads == 0) {
        return NO_THREADS_SCHEDULED;
    }
    (void)StartCriticalSection();
    CurrentlyRunningPeriodicThread = &Pthread[0];
    tcb_t* const first = first_to_run();
    CurrentlyRunningThread = first;
    start_tick();
    ZOLKA_Start(first);
}

void StartContextSwitch(void)
{
    pend_switch();
}

void SysTick_Handler(void)
{
    const uint32_t now = SystemTime + 1;
    SystemTime = now;
    ZOLKA_RunPeriodicEvents();
    if constexpr (kSleep != Sleep::None) {
        const tcb_t* const first = sleepers;
        if (first != nullptr && first->wake_at == now) wake_due_sleepers(now);
    }
    StartContextSwitch();
}

void sleep(uint32_t durationMS)
{
    tcb_t* const self = CurrentlyRunningThread;
    // Both fields change together: a tick between them could wake the thread
    // before it is marked asleep, and it would then sleep until SystemTime wraps.
    const int32_t state = StartCriticalSection();
    if constexpr (kSleep == Sleep::Countdown) {
        self->sleep_count = durationMS;   // the milliseconds asked for
    } else {
        self->sleep_count = SystemTime + durationMS;
    }
    self->asleep = 1;
    if constexpr (kSleep != Sleep::None) {
        self->wake_at = SystemTime + ticks_until_wake(durationMS);
        add_sleeper(self);
    }
    note_readiness(self);
    EndCriticalSection(state);
    StartContextSwitch();
    while (volatile_read(self->asleep) != 0) {
    }
}

void ZOLKA_ThreadReturned(void)
{
    ZOLKA_KillSelf();
    // Only the last live thread gets here: it cannot end, so it idles.
    for (;;) {
    }
}
