// What the kernel's own sources share and the programs do not call.
#pragma once
#include <bit>

#include "cpu_core.h"
#include "msp432_registers.h"
#include "zolka_core.h"

namespace zolka {

using namespace zolka_rules;
constexpr Priorities kPriorities = zolka::kBuild.priorities;

// StartCriticalSection, EndCriticalSection and StartContextSwitch, inline for
// the kernel's own use.
[[gnu::always_inline]] inline int32_t lock_kernel()
{
    const uint32_t state = cpu_get_primask();
    cpu_disable_interrupts();
    return static_cast<int32_t>(state);
}
[[gnu::always_inline]] inline void unlock_kernel(int32_t state) { cpu_set_primask(static_cast<uint32_t>(state)); }
[[gnu::always_inline]] inline void pend_switch() { SCB_ICSR = SCB_ICSR_PENDSVSET; }

// A thread is ready when it is neither asleep nor blocked on a semaphore.
inline bool is_ready(const tcb_t* t) { return t->blocked == nullptr && t->asleep == 0; }

// The ring seen as bit masks, so that the schedulers and the tick find what
// they look for with a few bit operations whatever the number of threads.
// Bit i stands for the thread at ring position i, the head being position 0;
// a thread's own bit is its ring_bit. Rebuilt whenever the ring changes (a
// thread added or killed); the ready mask also follows every change of a
// thread's asleep or blocked field.
static_assert(zolka::kThreadSlots <= 31, "ring positions are bits of one 32-bit word");
struct RingMasks {
    uint32_t ready;              // ready threads
    uint32_t equal_to_previous;  // threads whose priority equals their predecessor's (never the head)
    uint32_t lowest_priority;    // threads of priority 255
    uint32_t all;                // every position in use
};
extern RingMasks ring_masks;
// For each ring position, the threads after it, towards the tail, that share
// its priority without a thread of another priority between.
extern uint32_t equals_after_position[zolka::kThreadSlots];
extern tcb_t* ring_at[zolka::kThreadSlots];
// Sleeping threads in the order they wake.
extern tcb_t* sleepers;

// Bit operations on masks by ring position.
// The position of the lowest set bit: of the bit itself, for a single bit.
inline uint32_t position_of(uint32_t mask) { return static_cast<uint32_t>(__builtin_ctz(mask)); }

inline tcb_t* thread_at_bit(uint32_t bit) { return ring_at[position_of(bit)]; }

// The lowest set bit of mask at or after from_bit's position, going round to
// position 0 when there is none there; 0 for an empty mask. A from_bit past
// the last position goes round at once.
inline uint32_t first_from(uint32_t mask, uint32_t from_bit)
{
    const uint32_t at_or_after = mask & ~(from_bit - 1u);
    const uint32_t m = at_or_after != 0 ? at_or_after : mask;
    return m & (0u - m);
}

// The last set bit of mask met going once round the ring from from_bit's
// position: the highest one before it, or else the highest one at or after it.
inline uint32_t last_from(uint32_t mask, uint32_t from_bit)
{
    const uint32_t before = mask & (from_bit - 1u);
    const uint32_t m = before != 0 ? before : mask;
    return m == 0 ? 0 : 1u << (31 - __builtin_clz(m));
}

// The thread that follows the running one in the ring. A killed running
// thread keeps its links until the switch: follow them to a live thread.
inline tcb_t* after_running()
{
    tcb_t* t = CurrentlyRunningThread->next;
    while (t->ring_bit == 0) t = t->next;
    return t;
}

// Where a search "from the running thread's successor" starts: the bit after
// the running thread's (past the last position when it is the tail, which
// first_from and last_from take as going round to the head).
inline uint32_t after_running_bit()
{
    const uint32_t running = CurrentlyRunningThread->ring_bit;
    return running != 0 ? running << 1 : after_running()->ring_bit;
}

// The threads blocked on each semaphore (or spinning for it), as masks by
// ring position, so that a signal finds the waiter it wakes without walking
// the ring. The kernel keeps no table of the programs' semaphores: this one
// gets an entry for a semaphore when a thread first waits on it, keyed by its
// address (open addressing: an entry sits at its address's home or after it,
// with no free entry in between). A program's semaphores mostly lie side by
// side in memory, where they have homes of their own, so a look-up seldom
// passes another entry. An entry stays when its last waiter goes (the next
// wait on it finds it ready); the table is made again from the threads'
// blocked fields whenever the ring changes, and before an entry would fill
// more than half of it.
struct SemaphoreWaiters {
    const semaphore_t* semaphore;  // null: a free entry
    uint32_t threads;              // bits by ring position
};
constexpr uint32_t kWaitTableEntries = std::bit_ceil(2u * zolka::kThreadSlots);
extern SemaphoreWaiters wait_table[kWaitTableEntries];

// s's entry, or the free entry where it would go.
[[gnu::always_inline]] inline SemaphoreWaiters& waiters_entry(const semaphore_t* s)
{
    constexpr uint32_t kLast = kWaitTableEntries - 1;
    uint32_t i = (static_cast<uint32_t>(reinterpret_cast<uintptr_t>(s)) >> 2) & kLast;
    while (wait_table[i].semaphore != s && wait_table[i].semaphore != nullptr) i = (i + 1) & kLast;
    return wait_table[i];
}

// Gives s the free entry `free` (where waiters_entry found none for it), or
// another one if the table had to be made again first; returns it.
SemaphoreWaiters& claim_waiters_entry(SemaphoreWaiters& free, const semaphore_t* s);

// s's entry, given one first if it has none.
[[gnu::always_inline]] inline SemaphoreWaiters& waiters_entry_claimed(const semaphore_t* s)
{
    SemaphoreWaiters& e = waiters_entry(s);
    return e.semaphore != nullptr ? e : claim_waiters_entry(e, s);
}

// Makes the table again from the blocked fields of the threads in the ring.
void rebuild_waiters();

// The context switch's choice, made ahead. Every rule is applied partly
// ahead of the switch: whenever the ready set or the ring changes, the kernel
// (with interrupts masked, in the same section as the change) works out what
// the choice depends on besides the running thread, so the switch itself
// takes its next thread in a few instructions, in one of these forms:
enum class SwitchForm : uint8_t {
    // The rule depends on the running thread only through its priority: the
    // switch compares that with `switch_choice.priority` and takes one of two
    // threads.
    ComparePriority,
    // The first of `switch_candidates` met going once round the ring from the
    // running thread's successor (the running thread last); none: it stays.
    FirstFromRunning,
    // The last of them met on that circuit; none: the running thread stays.
    LastFromRunning,
    // The running thread's successor in the ring, ready or not.
    NextInRing,
};

// Which form each rule takes. The rotating rules all come down to the first
// (or last) of one set of threads after the running one because the ring is
// ordered by urgency: the most urgent ready priority's threads lie side by
// side from the first ready thread on, and every rule below looks only at
// them (or, for plain round robin, at every ready thread).
constexpr SwitchForm switch_form(Scheduler rule)
{
    switch (rule) {
    case Scheduler::HeadSecondOfEquals:
    case Scheduler::FirstReadyFromHead:
        return SwitchForm::ComparePriority;
    case Scheduler::LastLowestInCircuit:
        return SwitchForm::LastFromRunning;
    case Scheduler::RoundRobinAll:
        return SwitchForm::NextInRing;
    default:
        return SwitchForm::FirstFromRunning;
    }
}
constexpr SwitchForm kSwitchForm = switch_form(kBuild.scheduler);
constexpr bool kSwitchRotates =
    kSwitchForm == SwitchForm::FirstFromRunning || kSwitchForm == SwitchForm::LastFromRunning;

struct SwitchChoice {
    uint32_t priority;  // the priority the running thread is compared with
    tcb_t* if_same;     // the thread to run when the running thread has that priority
    tcb_t* otherwise;   // the thread to run when it has another
};
// ComparePriority: the two threads and the priority that picks between them.
extern SwitchChoice switch_choice;
// FirstFromRunning and LastFromRunning: the threads the switch picks among,
// by ring position (round robin among ready threads picks among them all:
// the ready mask itself).
extern uint32_t switch_candidates;
constexpr const uint32_t* kSwitchCandidates =
    kBuild.scheduler == Scheduler::RoundRobinReady ? &ring_masks.ready : &switch_candidates;

// The thread a choice names for this running thread (ComparePriority).
inline tcb_t* chosen(const SwitchChoice& c, const tcb_t* running)
{
    return running->priority == c.priority ? c.if_same : c.otherwise;
}

// Makes the choice ahead again from the ring and its masks as they are now.
// Called with interrupts masked.
void make_switch_choice();

// Makes the switch's choice again after the ready set or the ring changed.
// Called with interrupts masked.
inline void remake_switch_choice()
{
    if constexpr (kSwitchForm == SwitchForm::ComparePriority ||
                  (kSwitchRotates && kBuild.scheduler != Scheduler::RoundRobinReady)) {
        make_switch_choice();
    }
}

// The thread the switch takes, from the choice made ahead, for a running
// thread still in the ring; what the Cortex-M4 port's switch does in
// assembly. A running thread killed before the switch has left the ring: the
// switch runs the scheduler for it (ZOLKA_RunScheduler).
inline tcb_t* switch_takes(tcb_t* running)
{
    if constexpr (kSwitchForm == SwitchForm::ComparePriority) {
        return chosen(switch_choice, running);
    } else if constexpr (kSwitchForm == SwitchForm::NextInRing) {
        return running->next;
    } else {
        const uint32_t from = running->ring_bit << 1;
        const uint32_t candidates = *kSwitchCandidates;
        const uint32_t bit = kSwitchForm == SwitchForm::FirstFromRunning ? first_from(candidates, from)
                                                                          : last_from(candidates, from);
        return bit != 0 ? thread_at_bit(bit) : running;
    }
}

// What a context switch runs between saving one thread and restoring the
// next. Interrupts masked.
inline void choose_next_thread()
{
    tcb_t* const running = CurrentlyRunningThread;
    if (kSwitchRotates && running->ring_bit == 0) {
        ZOLKA_RunScheduler();
    } else {
        CurrentlyRunningThread = switch_takes(running);
    }
}

// ---- Checks (checking builds only: kernel_checks.cpp) -------------------------
#if defined(ZOLKA_KERNEL_CHECKS)
// The first of the kernel's invariants that does not hold now, or null.
const char* broken_invariant();
// The build's rule applied afresh, as it is written: a walk round the ring.
tcb_t* rule_applied_afresh(tcb_t* running);
// Stops the run, naming the invariant, unless they all hold. Called after
// every change of the ring, the ready set, the sleepers or the waiters.
void check_kernel();
#else
inline void check_kernel() {}
#endif

// Sets the thread's bit of the ready mask from its asleep and blocked fields.
[[gnu::always_inline]] inline void set_ready_bit(const tcb_t* t)
{
    if (is_ready(t)) {
        ring_masks.ready |= t->ring_bit;
    } else {
        ring_masks.ready &= ~t->ring_bit;
    }
}

// The same, then the switch's choice made again. Called with interrupts masked.
[[gnu::always_inline]] inline void note_readiness(const tcb_t* t)
{
    set_ready_bit(t);
    remake_switch_choice();
    check_kernel();
}

// Renumbers the ring from the head, rebuilds the masks and makes the switch's
// choice again. Called with interrupts masked, after the ring changed.
void rebuild_ring_masks();

// Takes a thread off the list of sleepers, if it is on it.
void forget_sleeper(tcb_t* t);

// True when priority a is strictly more urgent than b, in the build's numbering.
inline bool more_urgent(uint8_t a, uint8_t b)
{
    if constexpr (kPriorities == Priorities::HigherIsMoreUrgent) {
        return a > b;
    } else {
        return a < b;
    }
}

// The thread a scheduler falls back on when it finds nothing to choose: the
// running thread, unless it was just killed.
inline tcb_t* running_or_head()
{
    tcb_t* const running = CurrentlyRunningThread;
    return running->alive ? running : head;
}

} // namespace zolka
