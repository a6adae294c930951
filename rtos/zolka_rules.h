// The rules that differ between the deliverables' kernels, and the one
// aggregate that holds a build's choice of each (zolka_rules::Kernel). Its
// defaults are the reference build; a deliverable's zolka_settings.h defines
// zolka_settings::kKernel and lists only what differs, with designated
// initializers. The kernel reads the fields with `if constexpr` at the few
// places where the builds differ.
#pragma once
#include <cstdint>

namespace zolka_rules {

// Which number means more urgent.
enum class Priorities : uint8_t {
    LowerIsMoreUrgent,   // 0 most urgent, 255 least
    HigherIsMoreUrgent,  // the largest number most urgent
    None,                // round robin: threads carry no priority
};

// Which ready thread runs at a switch.
enum class Scheduler : uint8_t {
    HeadSecondOfEquals, // first ready from head; among equals the second ready one in ring order
    FirstReadyFromHead, // the first ready thread from the head, no rotation
    LowestAfterRunning, // one circuit after the running thread, a strictly lower number replaces the choice;
                        // priority 255 is never chosen; none found: the running thread stays
    HeadWithRotation,   // first ready from the head; equals rotate after the running thread
    LastLowestInCircuit,// one circuit after the running thread; the last ready one met with the lowest number
    FromMostUrgent,     // first ready from the most urgent; equals rotate after the running thread
    NextThenMoreUrgent, // first ready after the running one, replaced by any strictly more urgent one
    RoundRobinReady,    // the next ready thread after the running one
    RoundRobinAll,      // the next thread in the ring, ready or not
};

// Where a new thread goes in the ring.
enum class RingInsert : uint8_t {
    BeforeEquals,       // before the first thread of equal or less urgency; head if at least as urgent
    AfterHeadEquals,    // head only if strictly more urgent; otherwise before the first of equal or
                        // larger number searching from the head's successor
    FrontOfEqualMax,    // larger numbers first: at the front if at least the most urgent, else behind
                        // the last thread of equal or larger number
    Append,             // at the tail, in the order added
};

// Which thread the launch starts.
enum class Launch : uint8_t {
    Head,               // the head of the ring
    MostUrgentFromSlot0,// the most urgent found walking the ring from slot 0
    SchedulerChoice,    // the scheduler's choice, run once
    Slot0,              // the thread in slot 0
};

// When a sleeping thread wakes.
enum class Sleep : uint8_t {
    AtEqualTime,        // at the tick that makes SystemTime equal to the wake time
    AtOrPastTime,       // at the first tick at or past the wake time (0 ms wakes at the next tick)
    Countdown,          // the tick counts the remaining milliseconds down and wakes at 0
    None,               // no sleep: the tick only counts and requests a switch
};

// When the vector table moves into RAM, if at all.
enum class VectorTable : uint8_t { AfterBoardInit, BeforeBoardInit, None };

// The tick's reload: one millisecond of the clock the board runs at, or a
// fixed 48000 cycles whatever the clock.
enum class TickReload : uint8_t { FromClock, Fixed48000 };

enum class Semaphores : uint8_t {
    Blocking,           // waiters block until a signal hands them the unit
    Spinning,           // a wait spins with interrupts open while the count is 0
};

enum class Fifo : uint8_t {
    KeepFifteen,        // 15 words; a write into a full FIFO drops the oldest word
    KeepSixteen,        // 16 words, overwriting the oldest; the writer excludes the reader
};

// The interrupt numbers and priorities ZOLKA_AddAPeriodicEvent accepts, and
// what it returns when it refuses.
struct InterruptEventRange {
    int32_t lowest_irq;
    int32_t highest_irq;
    uint32_t highest_priority;
    int32_t bad_irq_result;
    int32_t bad_priority_result;
};

// A kernel build. Every default is the reference build's.
struct Kernel {
    uint32_t thread_slots = 26;
    uint32_t max_live_threads = 26;
    uint32_t stack_words = 256;
    uint32_t periodic_events = 1;
    // Exception priorities (0..7, 3 implemented bits) of the tick and of the switch.
    uint32_t tick_priority = 7;
    uint32_t switch_priority = 7;
    TickReload tick_reload = TickReload::FromClock;
    VectorTable vector_table = VectorTable::AfterBoardInit;
    Priorities priorities = Priorities::LowerIsMoreUrgent;
    Scheduler scheduler = Scheduler::HeadSecondOfEquals;
    RingInsert ring_insert = RingInsert::BeforeEquals;
    Launch launch = Launch::Slot0;
    Sleep sleep = Sleep::AtEqualTime;
    bool kill_takes_victim_off_its_semaphore = false;
    Semaphores semaphores = Semaphores::Blocking;
    Fifo fifo = Fifo::KeepFifteen;
    bool floating_point_shared_by_all_threads = false;
    // The idle thread (ZOLKA_Idle) requests a switch at every turn of its loop.
    bool idle_yields = false;
    InterruptEventRange interrupt_events = {0, 40, 6, -6, -7};
};

// Stands in for zolka_settings::kKernel when a settings header leaves it out,
// so the kernel can say so by name (zolka.h).
struct KernelNotGiven {};

} // namespace zolka_rules

// A settings header's own kKernel hides this one: qualified lookup follows the
// using-directive only when zolka_settings itself declares no kKernel.
namespace zolka_settings_fallback {
constexpr zolka_rules::KernelNotGiven kKernel{};
}
namespace zolka_settings {
using namespace zolka_settings_fallback;
}
