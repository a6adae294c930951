// What each listed program's kernel build must be, written down here from what
// the program needs and not read from its zolka_settings.h: a wrong setting
// then shows up as a failing check (KernelRules.SettingsAreTheProgramsOwn)
// instead of a test that agrees with it. The rule tests key their tables by
// rule values; this table alone names programs. It also says which of the
// kernel's calls each program makes where builds offer several.
#pragma once
#include <string_view>

#include "zolka_rules.h"

namespace program_kernels {

using namespace zolka_rules;

// The launch a program's main calls.
enum class LaunchCall : uint8_t { LaunchPriority, Launch };
// How a program kills every other thread.
enum class KillAllCall : uint8_t { KillAllOthers, KillAllOtherThreads, KillAllThreads, KillAll, KillAllById, None };
// The call a program installs interrupt events with.
enum class EventCall : uint8_t { AperiodicPriority, APeriodic };

// One row of kPrograms: the program's name as find matches it, the kernel build it must have, and
// which of the alternative launch, kill-all and event-install calls it makes.
struct Program {
    // Compared exactly and case-sensitively by find, so it must be spelled as callers pass it; a
    // duplicate name would be shadowed by the earlier row.
    std::string_view name;
    // Built with designated initializers below, so any field a row leaves out takes whatever
    // Kernel defines for it, and rows differ only where they name a field.
    Kernel kernel;
    LaunchCall launch;
    KillAllCall kill_all;
    EventCall events;
};

// Rallyon's build, kept as a named constant and used as-is by its row. Tiltbox lists these same
// values inline and adds kill_takes_victim_off_its_semaphore, so editing this constant does not
// change Tiltbox's row.
constexpr Kernel kRallyonKernel{.thread_slots = 26, .max_live_threads = 25, .stack_words = 512, .periodic_events = 1,
                                .tick_priority = 6, .switch_priority = 7, .tick_reload = TickReload::FromClock,
                                .vector_table = VectorTable::AfterBoardInit,
                                .priorities = Priorities::HigherIsMoreUrgent,
                                .scheduler = Scheduler::FirstReadyFromHead, .ring_insert = RingInsert::FrontOfEqualMax,
                                .launch = Launch::Slot0, .sleep = Sleep::AtOrPastTime,
                                .interrupt_events = {1, 39, 6, -1, -2}};

// Every listed program, in no required order except that find returns the first row with a
// matching name. Only chess, rallyon and tiltbox set interrupt_events, and only paddlelink uses
// LaunchPriority and AperiodicPriority. The three heat/tribeat rows turn priorities off and
// schedule round-robin, and they make no kill-all call.
constexpr Program kPrograms[] = {
    {"paddlelink",
     {.thread_slots = 26, .max_live_threads = 26, .stack_words = 256, .periodic_events = 1, .tick_priority = 7,
      .switch_priority = 7, .tick_reload = TickReload::FromClock, .vector_table = VectorTable::AfterBoardInit,
      .priorities = Priorities::LowerIsMoreUrgent, .scheduler = Scheduler::HeadSecondOfEquals,
      .ring_insert = RingInsert::BeforeEquals, .launch = Launch::Slot0, .sleep = Sleep::AtEqualTime},
     LaunchCall::LaunchPriority, KillAllCall::KillAllOthers, EventCall::AperiodicPriority},
    {"fusegrid",
     {.thread_slots = 24, .max_live_threads = 24, .stack_words = 512, .periodic_events = 6,
      .scheduler = Scheduler::FirstReadyFromHead, .ring_insert = RingInsert::AfterHeadEquals, .launch = Launch::Head,
      .sleep = Sleep::AtOrPastTime},
     LaunchCall::Launch, KillAllCall::KillAllOtherThreads, EventCall::APeriodic},
    {"chess",
     {.thread_slots = 25, .max_live_threads = 25, .stack_words = 320, .periodic_events = 6, .tick_priority = 6,
      .tick_reload = TickReload::Fixed48000, .scheduler = Scheduler::LowestAfterRunning,
      .launch = Launch::MostUrgentFromSlot0, .interrupt_events = {1, 39, 6, -6, -7}},
     LaunchCall::Launch, KillAllCall::KillAll, EventCall::APeriodic},
    {"golf",
     {.thread_slots = 23, .max_live_threads = 23, .stack_words = 512, .periodic_events = 6, .tick_priority = 4,
      .switch_priority = 4, .scheduler = Scheduler::HeadWithRotation, .launch = Launch::Head,
      .sleep = Sleep::Countdown, .floating_point_shared_by_all_threads = true},
     LaunchCall::Launch, KillAllCall::KillAllOtherThreads, EventCall::APeriodic},
    {"lumetrail",
     {.thread_slots = 23, .max_live_threads = 23, .stack_words = 512, .periodic_events = 6,
      .vector_table = VectorTable::BeforeBoardInit, .scheduler = Scheduler::LastLowestInCircuit,
      .launch = Launch::SchedulerChoice, .kill_takes_victim_off_its_semaphore = true},
     LaunchCall::Launch, KillAllCall::KillAllThreads, EventCall::APeriodic},
    {"paddleduo",
     {.thread_slots = 20, .max_live_threads = 20, .periodic_events = 6, .tick_reload = TickReload::Fixed48000,
      .scheduler = Scheduler::FromMostUrgent, .launch = Launch::Head},
     LaunchCall::Launch, KillAllCall::KillAllOthers, EventCall::APeriodic},
    {"rallyon", kRallyonKernel, LaunchCall::Launch, KillAllCall::KillAllById, EventCall::APeriodic},
    {"inkrelay",
     {.thread_slots = 9, .max_live_threads = 9, .periodic_events = 6, .vector_table = VectorTable::BeforeBoardInit,
      .scheduler = Scheduler::NextThenMoreUrgent, .launch = Launch::SchedulerChoice, .idle_yields = true},
     LaunchCall::Launch, KillAllCall::KillAllOthers, EventCall::APeriodic},
    {"chomper",
     {.thread_slots = 20, .max_live_threads = 20, .periodic_events = 6, .tick_reload = TickReload::Fixed48000,
      .vector_table = VectorTable::None, .scheduler = Scheduler::FromMostUrgent, .launch = Launch::Head},
     LaunchCall::Launch, KillAllCall::KillAllOthers, EventCall::APeriodic},
    {"heatqueue",
     {.thread_slots = 6, .max_live_threads = 6, .stack_words = 1024, .periodic_events = 6,
      .tick_reload = TickReload::Fixed48000, .vector_table = VectorTable::None, .priorities = Priorities::None,
      .scheduler = Scheduler::RoundRobinReady, .ring_insert = RingInsert::Append},
     LaunchCall::Launch, KillAllCall::None, EventCall::APeriodic},
    {"heatlog",
     {.thread_slots = 6, .max_live_threads = 6, .stack_words = 1024, .periodic_events = 6,
      .tick_reload = TickReload::Fixed48000, .vector_table = VectorTable::None, .priorities = Priorities::None,
      .scheduler = Scheduler::RoundRobinReady, .ring_insert = RingInsert::Append, .fifo = Fifo::KeepSixteen},
     LaunchCall::Launch, KillAllCall::None, EventCall::APeriodic},
    {"tribeat",
     {.thread_slots = 6, .max_live_threads = 6, .stack_words = 1024, .periodic_events = 0,
      .tick_reload = TickReload::Fixed48000, .vector_table = VectorTable::None, .priorities = Priorities::None,
      .scheduler = Scheduler::RoundRobinAll, .ring_insert = RingInsert::Append, .sleep = Sleep::None,
      .semaphores = Semaphores::Spinning},
     LaunchCall::Launch, KillAllCall::None, EventCall::APeriodic},
    // The Tiltbox module is built against Rallyon's kernel.
    {"tiltbox",
     {.thread_slots = 26, .max_live_threads = 25, .stack_words = 512, .periodic_events = 1, .tick_priority = 6,
      .switch_priority = 7, .tick_reload = TickReload::FromClock, .vector_table = VectorTable::AfterBoardInit,
      .priorities = Priorities::HigherIsMoreUrgent, .scheduler = Scheduler::FirstReadyFromHead,
      .ring_insert = RingInsert::FrontOfEqualMax, .launch = Launch::Slot0, .sleep = Sleep::AtOrPastTime,
      .kill_takes_victim_off_its_semaphore = true, .interrupt_events = {1, 39, 6, -1, -2}},
     LaunchCall::Launch, KillAllCall::KillAllById, EventCall::APeriodic},
};

// Linear scan of kPrograms, returning the address of the matching row or nullptr when the name is
// not listed. Being constexpr, it can be used in constant expressions as well as at run time. For
// example, find("golf") yields &kPrograms[3], while find("Golf") and find("") both give nullptr
// because no row has those names. The pointer refers to the static array, so it stays valid for
// the whole program.
constexpr const Program* find(std::string_view name)
{
    // Iterating by const reference is what lets the returned pointer refer to the row in
    // kPrograms; taking p by value would hand back the address of a loop copy that dies at the end
    // of each iteration.
    for (const Program& p : kPrograms) {
        if (p.name == name) return &p;
    }
    // Reached only when no row matched, including when the name is empty; callers must check for
    // this before dereferencing.
    return nullptr;
}

// Shorthand for tests that only need to know whether a program has a row, without reading its
// kernel or its calls.
constexpr bool listed(std::string_view name) { return find(name) != nullptr; }

} // namespace program_kernels
