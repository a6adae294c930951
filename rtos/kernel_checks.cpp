// The kernel's invariants, checked after every change in a checking build
// (ZOLKA_KERNEL_CHECKS: the sanitize preset and the kernel's own test
// programs; never a chip image). The kernel keeps its ring of threads twice,
// as linked control blocks and as masks by ring position, with the sleepers
// on a list of their own, the semaphores' waiters in a table, and the
// switch's choice made ahead; each copy must agree with the threads
// themselves, and the choice with the build's rule applied afresh: a walk
// round the ring as the rule is written, for every thread that could be
// running.
//
// On the simulated board none of this takes board time: the checks are not
// instrumented, so a checking build runs on the same timing as any other.
#include "kernel_internal.h"

#if !defined(ZOLKA_KERNEL_CHECKS)
#error "kernel_checks.cpp belongs to checking builds only (ZOLKA_KERNEL_CHECKS)"
#endif

#define ZOLKA_UNTIMED __attribute__((no_sanitize_coverage))

using namespace zolka;

namespace {

constexpr Scheduler kRule = zolka::kBuild.scheduler;

ZOLKA_UNTIMED bool ready(const tcb_t* t) { return t->blocked == nullptr && t->asleep == 0; }

ZOLKA_UNTIMED bool urgent(uint8_t a, uint8_t b) { return more_urgent(a, b); }

// The thread a circuit "after the running thread" starts from: its next, or
// for a running thread killed before the switch, the first live thread its
// links lead to.
ZOLKA_UNTIMED tcb_t* successor(const tcb_t* running)
{
    tcb_t* t = running->next;
    while (!t->alive) t = t->next;
    return t;
}

// The first ready thread met walking `steps` threads from `from`; null if none.
ZOLKA_UNTIMED tcb_t* first_ready_walking(tcb_t* from, uint32_t steps)
{
    tcb_t* t = from;
    for (uint32_t i = 0; i < steps; ++i, t = t->next) {
        if (ready(t)) return t;
    }
    return nullptr;
}

ZOLKA_UNTIMED tcb_t* running_or_head_of(tcb_t* running) { return running->alive ? running : head; }

// Each rule as it is written, walking the ring.
ZOLKA_UNTIMED tcb_t* walk_rule(tcb_t* running)
{
    const uint32_t n = NumberOfThreads;
    if constexpr (kRule == Scheduler::HeadSecondOfEquals) {
        // The first ready thread from the head is the candidate; when the
        // running thread shares its priority and threads of it follow it, the
        // first ready one of those followers.
        tcb_t* const candidate = first_ready_walking(head, n);
        if (candidate == nullptr) return head;
        const uint8_t p = candidate->priority;
        if (running->priority != p || candidate->next->priority != p) return candidate;
        tcb_t* t = candidate->next;
        for (uint32_t i = 1; i < n && t->priority == p; ++i, t = t->next) {
            if (ready(t)) return t;
        }
        return candidate;
    } else if constexpr (kRule == Scheduler::FirstReadyFromHead) {
        tcb_t* const t = first_ready_walking(head, n);
        return t != nullptr ? t : head;
    } else if constexpr (kRule == Scheduler::LowestAfterRunning) {
        // One circuit after the running thread; a ready thread takes the
        // choice only when strictly more urgent; 255 is never chosen.
        tcb_t* choice = nullptr;
        tcb_t* t = successor(running);
        for (uint32_t i = 0; i < n; ++i, t = t->next) {
            if (ready(t) && t->priority != 255 && (choice == nullptr || urgent(t->priority, choice->priority))) {
                choice = t;
            }
        }
        return choice != nullptr ? choice : running_or_head_of(running);
    } else if constexpr (kRule == Scheduler::HeadWithRotation) {
        // The first ready thread from the head; when the running thread and
        // its successor share its priority, the next ready thread of that
        // priority after the running one.
        tcb_t* const candidate = first_ready_walking(head, n);
        if (candidate == nullptr) return running_or_head_of(running);
        const uint8_t p = candidate->priority;
        if (running->priority != p || running->next->priority != p) return candidate;
        tcb_t* t = successor(running);
        for (uint32_t i = 0; i < n && t->priority == p; ++i, t = t->next) {
            if (ready(t)) return t;
        }
        return candidate;
    } else if constexpr (kRule == Scheduler::LastLowestInCircuit) {
        // One circuit after the running thread; the last ready one met with
        // the lowest number.
        tcb_t* choice = nullptr;
        tcb_t* t = successor(running);
        for (uint32_t i = 0; i < n; ++i, t = t->next) {
            if (ready(t) && (choice == nullptr || !urgent(choice->priority, t->priority))) choice = t;
        }
        return choice != nullptr ? choice : running_or_head_of(running);
    } else if constexpr (kRule == Scheduler::FromMostUrgent) {
        // The first ready thread from the most urgent one runs if it is more
        // urgent than the running thread; otherwise the next ready thread
        // after the running one if it shares that first one's priority.
        tcb_t* const first = first_ready_walking(head, n);
        if (first == nullptr) return running_or_head_of(running);
        if (!running->alive || urgent(first->priority, running->priority)) return first;
        tcb_t* const after = first_ready_walking(running->next, n);
        return after != nullptr && after->priority == first->priority ? after : first;
    } else if constexpr (kRule == Scheduler::NextThenMoreUrgent) {
        // The first ready thread after the running one, replaced by any
        // strictly more urgent ready thread met in one further circuit.
        tcb_t* choice = first_ready_walking(successor(running), n);
        if (choice == nullptr) return running_or_head_of(running);
        tcb_t* t = choice->next;
        for (uint32_t i = 0; i < n; ++i, t = t->next) {
            if (ready(t) && urgent(t->priority, choice->priority)) choice = t;
        }
        return choice;
    } else if constexpr (kRule == Scheduler::RoundRobinReady) {
        tcb_t* const t = first_ready_walking(successor(running), n);
        return t != nullptr ? t : running_or_head_of(running);
    } else {
        return running->next;
    }
}

// ---- The invariants, each returning what does not hold, or null ------------

ZOLKA_UNTIMED const char* ring_broken()
{
    uint32_t live = 0;
    for (const tcb_t& t : threadControlBlocks) {
        if (t.alive) {
            ++live;
        } else if (t.ring_bit != 0) {
            return "a free slot keeps a ring position";
        }
    }
    if (live != NumberOfThreads) return "NumberOfThreads counts the live threads";
    if (NumberOfThreads > zolka::kMaxLiveThreads) return "no more live threads than the build accepts";
    const tcb_t* t = head;
    for (uint32_t i = 0; i < NumberOfThreads; ++i, t = t->next) {
        if (!t->alive) return "the ring holds live threads only";
        if (t->next->prev != t) return "each thread's next has it as prev";
        if (ring_at[i] != t || t->ring_bit != 1u << i) return "ring positions count from the head along the ring";
        if (kPriorities != Priorities::None && i != 0 && urgent(t->priority, t->prev->priority)) {
            return "the ring runs from the most urgent thread to the least";
        }
    }
    if (NumberOfThreads != 0 && t != head) return "the ring closes after NumberOfThreads threads";
    return nullptr;
}

ZOLKA_UNTIMED const char* masks_broken()
{
    RingMasks want{};
    for (uint32_t i = 0; i < NumberOfThreads; ++i) {
        const tcb_t* const t = ring_at[i];
        const uint32_t bit = 1u << i;
        want.all |= bit;
        if (ready(t)) want.ready |= bit;
        if (i != 0 && t->priority == t->prev->priority) want.equal_to_previous |= bit;
        if (t->priority == 255) want.lowest_priority |= bit;
        uint32_t equals_after = 0;
        for (uint32_t j = i + 1; j < NumberOfThreads && ring_at[j]->priority == t->priority; ++j) {
            equals_after |= 1u << j;
        }
        if (equals_after_position[i] != equals_after) return "ring masks agree with the ring (equals after a position)";
    }
    if (ring_masks.all != want.all || ring_masks.equal_to_previous != want.equal_to_previous ||
        ring_masks.lowest_priority != want.lowest_priority) {
        return "ring masks agree with the ring";
    }
    if (ring_masks.ready != want.ready) return "the ready mask agrees with the threads";
    return nullptr;
}

ZOLKA_UNTIMED const char* sleepers_broken()
{
    if constexpr (zolka::kBuild.sleep == Sleep::None) return nullptr;
    const uint32_t now = SystemTime;
    uint32_t listed = 0;
    uint32_t previous_wait = 0;
    bool due_ones = true;   // the tick may not have woken this tick's sleepers yet
    for (const tcb_t* t = sleepers; t != nullptr; t = t->sleep_next) {
        if (++listed > zolka::kThreadSlots) return "the sleepers' list ends";
        if (!t->alive || t->ring_bit == 0 || t->asleep == 0) return "only sleeping threads of the ring are sleepers";
        if (due_ones && t->wake_at == now) continue;
        due_ones = false;
        const uint32_t wait = t->wake_at - now - 1u;
        if (wait < previous_wait) return "sleepers in wake order";
        previous_wait = wait;
    }
    uint32_t asleep = 0;
    for (uint32_t i = 0; i < NumberOfThreads; ++i) asleep += ring_at[i]->asleep != 0 ? 1 : 0;
    if (asleep != listed) return "every sleeping thread is on the sleepers' list";
    return nullptr;
}

ZOLKA_UNTIMED const char* waiters_broken()
{
    uint32_t blocked = 0;
    for (uint32_t i = 0; i < NumberOfThreads; ++i) {
        const tcb_t* const t = ring_at[i];
        if (t->blocked == nullptr) continue;
        ++blocked;
        const SemaphoreWaiters& e = waiters_entry(t->blocked);
        if (e.semaphore != t->blocked || (e.threads & t->ring_bit) == 0) {
            return "each semaphore's waiters hold every thread blocked on it";
        }
    }
    uint32_t listed = 0;
    for (const SemaphoreWaiters& e : wait_table) {
        if (e.semaphore == nullptr) {
            if (e.threads != 0) return "a free waiters' entry holds no thread";
            continue;
        }
        if (&waiters_entry(e.semaphore) != &e) return "each waiters' entry is found from its semaphore";
        for (uint32_t bits = e.threads; bits != 0; bits &= bits - 1) {
            const uint32_t position = position_of(bits);
            if (position >= NumberOfThreads || ring_at[position]->blocked != e.semaphore) {
                return "each semaphore's waiters are threads blocked on it";
            }
            ++listed;
        }
    }
    if (listed != blocked) return "each semaphore's waiters hold every thread blocked on it";
    return nullptr;
}

ZOLKA_UNTIMED const char* choice_broken()
{
    // The choice made ahead is the one the ring gives now...
    const SwitchChoice made = switch_choice;
    const uint32_t made_candidates = switch_candidates;
    make_switch_choice();
    const bool same = made.priority == switch_choice.priority && made.if_same == switch_choice.if_same &&
                      made.otherwise == switch_choice.otherwise && made_candidates == switch_candidates;
    switch_choice = made;
    switch_candidates = made_candidates;
    if (!same) return "the choice made ahead is made from the ring as it is";
    // ...and gives, for every thread that could be running, the rule's own.
    for (uint32_t i = 0; i < NumberOfThreads; ++i) {
        if (switch_takes(ring_at[i]) != walk_rule(ring_at[i])) {
            return "the choice made ahead is the rule applied afresh";
        }
    }
    return nullptr;
}

} // namespace

namespace zolka {

ZOLKA_UNTIMED const char* broken_invariant()
{
    if (const char* broken = ring_broken()) return broken;
    if (NumberOfThreads == 0) return nullptr;
    if (const char* broken = masks_broken()) return broken;
    if (const char* broken = sleepers_broken()) return broken;
    if (const char* broken = waiters_broken()) return broken;
    return choice_broken();
}

ZOLKA_UNTIMED tcb_t* rule_applied_afresh(tcb_t* running)
{
    return walk_rule(running);
}

ZOLKA_UNTIMED void check_kernel()
{
    if (const char* broken = broken_invariant()) zolka_kernel_check_failed(broken);
}

} // namespace zolka

// Called by the switch with the thread it is about to run, while
// CurrentlyRunningThread is still the one it leaves: every invariant, then
// the choice itself.
uint32_t zolka_switches_checked;

extern "C" ZOLKA_UNTIMED tcb_t* zolka_check_switch(tcb_t* next)
{
    ++zolka_switches_checked;
    zolka::check_kernel();
    if (next != walk_rule(CurrentlyRunningThread)) zolka_kernel_check_failed("the switch takes the rule's own choice");
    return next;
}
