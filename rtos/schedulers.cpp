// The rules that pick the thread to run at a context switch. Every build
// walks the same ring and skips the same threads (asleep or blocked); they
// differ in where the walk starts and in which of several ready threads of
// equal urgency wins. The build's settings choose one rule.
#include "kernel_internal.h"

using namespace zolka;

namespace {

// The first ready thread met walking `steps` threads from `from`; null if none.
tcb_t* first_ready_from(tcb_t* from, uint32_t steps)
{
    tcb_t* t = from;
    for (uint32_t i = 0; i < steps; ++i, t = t->next) {
        if (is_ready(t)) return t;
    }
    return nullptr;
}

// FirstReadyFromHead: the first ready thread from the head, whatever ran.
tcb_t* first_ready_from_head()
{
    tcb_t* const t = first_ready_from(head, NumberOfThreads);
    return t != nullptr ? t : head;
}

// LowestAfterRunning: one circuit starting after the running thread; a ready thread takes
// the choice only with a strictly lower number, so among equals the first one
// after the running thread wins. Priority 255 is never chosen here.
tcb_t* lowest_after_running()
{
    tcb_t* choice = nullptr;
    tcb_t* t = CurrentlyRunningThread->next;
    for (uint32_t i = 0; i < NumberOfThreads; ++i, t = t->next) {
        if (is_ready(t) && t->priority != 255 && (choice == nullptr || more_urgent(t->priority, choice->priority))) {
            choice = t;
        }
    }
    return choice != nullptr ? choice : running_or_head();
}

// HeadWithRotation: the first ready thread from the head; when the running thread and its
// successor share that thread's priority, the next ready one of that priority
// after the running thread.
tcb_t* head_with_rotation()
{
    tcb_t* const candidate = first_ready_from(head, NumberOfThreads);
    if (candidate == nullptr) return running_or_head();
    tcb_t* const running = CurrentlyRunningThread;
    if (running->priority != candidate->priority || running->next->priority != candidate->priority) {
        return candidate;
    }
    tcb_t* t = running->next;
    for (uint32_t i = 0; i < NumberOfThreads && t->priority == candidate->priority; ++i, t = t->next) {
        if (is_ready(t)) return t;
    }
    return candidate;
}

// LastLowestInCircuit: one circuit starting after the running thread; the last ready
// thread met with the lowest number runs, so the running thread, visited
// last, keeps the processor against its equals.
tcb_t* last_lowest_in_circuit()
{
    tcb_t* choice = nullptr;
    tcb_t* t = CurrentlyRunningThread->next;
    for (uint32_t i = 0; i < NumberOfThreads; ++i, t = t->next) {
        if (is_ready(t) && (choice == nullptr || !more_urgent(choice->priority, t->priority))) {
            choice = t;
        }
    }
    return choice != nullptr ? choice : running_or_head();
}

// FromMostUrgent: the first ready thread from the most urgent; it runs
// if it is more urgent than the running thread; otherwise the next ready one
// after the running thread if it has the same priority, else the first.
tcb_t* from_most_urgent()
{
    tcb_t* const first = first_ready_from(head, NumberOfThreads);
    if (first == nullptr) return running_or_head();
    tcb_t* const running = CurrentlyRunningThread;
    if (!running->alive || more_urgent(first->priority, running->priority)) return first;
    tcb_t* const after = first_ready_from(running->next, NumberOfThreads);
    return after != nullptr && after->priority == first->priority ? after : first;
}

// NextThenMoreUrgent: the first ready thread after the running one, replaced by any
// strictly more urgent ready thread met in one further circuit.
tcb_t* next_then_more_urgent()
{
    tcb_t* choice = first_ready_from(CurrentlyRunningThread->next, NumberOfThreads);
    if (choice == nullptr) return running_or_head();
    tcb_t* t = choice->next;
    for (uint32_t i = 0; i < NumberOfThreads; ++i, t = t->next) {
        if (is_ready(t) && more_urgent(t->priority, choice->priority)) choice = t;
    }
    return choice;
}

// RoundRobinReady: the next ready thread after the running one.
tcb_t* round_robin_ready()
{
    tcb_t* const t = first_ready_from(CurrentlyRunningThread->next, NumberOfThreads);
    return t != nullptr ? t : running_or_head();
}

} // namespace

// HeadSecondOfEquals, the reference rule. With the running thread sharing the candidate's
// priority and more threads of it following, the next ready thread of that
// priority after the candidate runs: the second ready one in ring order.
void ZOLKA_Scheduler_Priority(void)
{
    tcb_t* const running = CurrentlyRunningThread;
    tcb_t* const candidate = first_ready_from(head, NumberOfThreads);
    if (candidate == nullptr) {
        CurrentlyRunningThread = head;
        return;
    }
    if (running->priority != candidate->priority || candidate->next->priority != candidate->priority) {
        CurrentlyRunningThread = candidate;
        return;
    }
    for (tcb_t* u = candidate->next; u != candidate && u->priority == candidate->priority; u = u->next) {
        if (is_ready(u)) {
            CurrentlyRunningThread = u;
            return;
        }
    }
    CurrentlyRunningThread = candidate;
}

// Round robin among ready threads; no deliverable installs it on its own.
void ZOLKA_Scheduler(void)
{
    CurrentlyRunningThread = round_robin_ready();
}

// Called by the context switch only, with interrupts masked.
void ZOLKA_RunScheduler(void)
{
    constexpr Scheduler rule = zolka::kBuild.scheduler;
    if constexpr (rule == Scheduler::HeadSecondOfEquals) {
        ZOLKA_Scheduler_Priority();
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
