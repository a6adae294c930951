// The rules that pick the thread to run at a context switch. Every build
// looks at the same ring and skips the same threads (asleep or blocked); they
// differ in where the search starts and in which of several ready threads of
// equal urgency wins. The build's settings choose one rule.
//
// Each rule is defined as a walk round the ring, but none needs the walk: the
// ring is sorted by urgency, so the kernel's masks by ring position
// (kernel_internal.h) answer "the first ready thread from here", "the ready
// ones of the most urgent priority" and "the equals that follow" with a few
// bit operations, and a switch costs the same with 2 threads as with 26.
// Every rule is also applied partly ahead of the switch, each time the ready
// set or the ring changes (make_switch_choice; the forms the switch then
// takes are in kernel_internal.h).
#include "kernel_internal.h"

using namespace zolka;

namespace {

// The run of equal priority that starts at `bit` and goes on towards the tail.
uint32_t equals_from(uint32_t bit) { return bit | equals_after_position[position_of(bit)]; }

// The first ready thread going once round the ring from `from`; null if none.
tcb_t* first_ready_from(const tcb_t* from)
{
    const uint32_t bit = first_from(ring_masks.ready, from->ring_bit);
    return bit != 0 ? thread_at_bit(bit) : nullptr;
}

// The first ready thread from the head: the most urgent one ready.
tcb_t* most_urgent_ready()
{
    const uint32_t ready = ring_masks.ready;
    return ready != 0 ? ring_at[position_of(ready)] : nullptr;
}

// The ready threads that share the most urgent ready priority; 0 if none is ready.
uint32_t ready_of_most_urgent(uint32_t ready)
{
    return ready == 0 ? 0 : ready & equals_from(ready & (0u - ready));
}

// FirstReadyFromHead: the first ready thread from the head, whatever ran.
tcb_t* first_ready_from_head()
{
    tcb_t* const t = most_urgent_ready();
    return t != nullptr ? t : head;
}

// LowestAfterRunning: one circuit starting after the running thread; a ready thread takes
// the choice only with a strictly lower number, so among equals the first one
// after the running thread wins. Priority 255 is never chosen here.
tcb_t* lowest_after_running()
{
    const uint32_t best = ready_of_most_urgent(ring_masks.ready & ~ring_masks.lowest_priority);
    const uint32_t bit = first_from(best, after_running()->ring_bit);
    return bit != 0 ? thread_at_bit(bit) : running_or_head();
}

// HeadWithRotation: the first ready thread from the head; when the running thread and its
// successor share that thread's priority, the next ready one of that priority
// after the running thread.
tcb_t* head_with_rotation()
{
    tcb_t* const candidate = most_urgent_ready();
    if (candidate == nullptr) return running_or_head();
    tcb_t* const running = CurrentlyRunningThread;
    if (running->priority != candidate->priority || running->next->priority != candidate->priority) {
        return candidate;
    }
    // The equals from the running thread's successor on; when every thread
    // shares the priority, the whole ring, ending with the running thread.
    const uint32_t start = after_running()->ring_bit;
    const bool all_equal = ring_masks.equal_to_previous == (ring_masks.all & ~1u);
    const uint32_t equals = all_equal ? ring_masks.all : equals_from(start);
    const uint32_t bit = first_from(ring_masks.ready & equals, start);
    return bit != 0 ? thread_at_bit(bit) : candidate;
}

// LastLowestInCircuit: one circuit starting after the running thread; the last ready
// thread met with the lowest number runs, so the running thread, visited
// last, keeps the processor against its equals.
tcb_t* last_lowest_in_circuit()
{
    const uint32_t bit = last_from(ready_of_most_urgent(ring_masks.ready), after_running()->ring_bit);
    return bit != 0 ? thread_at_bit(bit) : running_or_head();
}

// FromMostUrgent: the first ready thread from the most urgent; it runs
// if it is more urgent than the running thread; otherwise the next ready one
// after the running thread if it has the same priority, else the first.
tcb_t* from_most_urgent()
{
    tcb_t* const first = most_urgent_ready();
    if (first == nullptr) return running_or_head();
    tcb_t* const running = CurrentlyRunningThread;
    if (!running->alive || more_urgent(first->priority, running->priority)) return first;
    tcb_t* const after = first_ready_from(running->next);
    return after != nullptr && after->priority == first->priority ? after : first;
}

// NextThenMoreUrgent: the first ready thread after the running one, replaced by any
// strictly more urgent ready thread met in one further circuit: the first one
// of the most urgent ready priority met after it.
tcb_t* next_then_more_urgent()
{
    tcb_t* const choice = first_ready_from(after_running());
    if (choice == nullptr) return running_or_head();
    const uint32_t best = ready_of_most_urgent(ring_masks.ready);
    if ((best & choice->ring_bit) != 0) return choice;
    return thread_at_bit(first_from(best, choice->next->ring_bit));
}

// RoundRobinReady: the next ready thread after the running one.
tcb_t* round_robin_ready()
{
    tcb_t* const t = first_ready_from(after_running());
    return t != nullptr ? t : running_or_head();
}

// HeadSecondOfEquals, the reference rule: the first ready thread from the
// head, the candidate. With the running thread sharing the candidate's
// priority and more threads of it following, the next ready thread of that
// priority after the candidate runs: the second ready one in ring order. With
// none ready, the head.
[[gnu::always_inline]] inline SwitchChoice head_second_of_equals()
{
    const uint32_t ready = ring_masks.ready;
    if (ready == 0) return {0, head, head};
    const uint32_t at = position_of(ready);
    tcb_t* const candidate = ring_at[at];
    // The equals that follow the candidate (none before it is ready): the
    // first ready one of them, or the candidate when none is.
    const uint32_t second = ready & equals_after_position[at];
    return {candidate->priority, second != 0 ? ring_at[position_of(second)] : candidate, candidate};
}

} // namespace

namespace zolka {

SwitchChoice switch_choice;
uint32_t switch_candidates;

void make_switch_choice()
{
    constexpr Scheduler rule = zolka::kBuild.scheduler;
    [[maybe_unused]] const uint32_t ready = ring_masks.ready;
    if constexpr (rule == Scheduler::HeadSecondOfEquals) {
        switch_choice = head_second_of_equals();
    } else if constexpr (rule == Scheduler::FirstReadyFromHead) {
        // Whatever the running thread.
        tcb_t* const t = first_ready_from_head();
        switch_choice = {0, t, t};
    } else if constexpr (rule == Scheduler::LowestAfterRunning) {
        // The first of the most urgent ready ones after the running thread,
        // never one of priority 255.
        switch_candidates = ready_of_most_urgent(ready & ~ring_masks.lowest_priority);
    } else if constexpr (kSwitchRotates && rule != Scheduler::RoundRobinReady) {
        // HeadWithRotation, FromMostUrgent, NextThenMoreUrgent: the first of
        // the most urgent ready ones after the running thread, which is the
        // first ready thread (the candidate) unless the running thread is
        // one of them with more following it. LastLowestInCircuit: the last
        // of them met, so the running thread keeps the processor against
        // its equals.
        switch_candidates = ready_of_most_urgent(ready);
    }
    // RoundRobinReady picks among the ready mask itself; RoundRobinAll takes
    // the next thread whatever is ready.
}

} // namespace zolka

void ZOLKA_Scheduler_Priority(void)
{
    CurrentlyRunningThread = chosen(head_second_of_equals(), CurrentlyRunningThread);
}

// Round robin among ready threads; no deliverable installs it on its own.
void ZOLKA_Scheduler(void)
{
    CurrentlyRunningThread = round_robin_ready();
}

// The build's rule applied to the ring as it is now. Called with interrupts
// masked: by a launch that runs the scheduler, and by the context switch when
// the running thread was killed (it has left the ring, so the choice made
// ahead, which starts from its place, does not apply).
void ZOLKA_RunScheduler(void)
{
    constexpr Scheduler rule = zolka::kBuild.scheduler;
    if constexpr (rule == Scheduler::HeadSecondOfEquals) {
        CurrentlyRunningThread = chosen(head_second_of_equals(), CurrentlyRunningThread);
    } else if constexpr (rule == Scheduler::FirstReadyFromHead) {
        CurrentlyRunningThread = first_ready_from_head();
    } else if constexpr (rule == Scheduler::LowestAfterRunning) {
        CurrentlyRunningThread = lowest_after_running();
    } else if constexpr (rule == Scheduler::HeadWithRotation) {
        CurrentlyRunningThread = head_with_rotation();
    } else if constexpr (rule == Scheduler::LastLowestInCircuit) {
        CurrentlyRunningThread = last_lowest_in_circuit();
    } else if constexpr (rule == Scheduler::FromMostUrgent) {
        CurrentlyRunningThread = from_most_urgent();
    } else if constexpr (rule == Scheduler::NextThenMoreUrgent) {
        CurrentlyRunningThread = next_then_more_urgent();
    } else if constexpr (rule == Scheduler::RoundRobinReady) {
        CurrentlyRunningThread = round_robin_ready();
    } else {
        // RoundRobinAll: the next thread, ready or not (its semaphores spin).
        CurrentlyRunningThread = CurrentlyRunningThread->next;
    }
}
