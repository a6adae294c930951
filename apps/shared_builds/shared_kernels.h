// The kernel builds that more than one program uses, each named once after
// the program whose build it is. A program built on one of them takes it in
// its zolka_settings.h and changes only what differs.
#pragma once
#include "zolka_rules.h"

namespace shared_builds {

// Rallyon's kernel: a larger number is more urgent; 26 slots, at most 25 live
// threads. Tiltbox's kernel is made from it.
constexpr zolka_rules::Kernel kRallyonKernel{
    .max_live_threads = 25,
    .stack_words = 512,
    .tick_priority = 6,
    .priorities = zolka_rules::Priorities::HigherIsMoreUrgent,
    .scheduler = zolka_rules::Scheduler::FirstReadyFromHead,
    .ring_insert = zolka_rules::RingInsert::FrontOfEqualMax,
    .sleep = zolka_rules::Sleep::AtOrPastTime,
    .interrupt_events = {1, 39, 6, -1, -2},
};

// Heatqueue's kernel: round robin among ready threads, six periodic events,
// FIFOs. Heatlog's kernel is made from it.
constexpr zolka_rules::Kernel kHeatqueueKernel{
    .thread_slots = 6,
    .max_live_threads = 6,
    .stack_words = 1024,
    .periodic_events = 6,
    .tick_reload = zolka_rules::TickReload::Fixed48000,
    .vector_table = zolka_rules::VectorTable::None,
    .priorities = zolka_rules::Priorities::None,
    .scheduler = zolka_rules::Scheduler::RoundRobinReady,
    .ring_insert = zolka_rules::RingInsert::Append,
};

// Paddleduo's kernel: equals rotate behind the most urgent ready thread.
// Chomper's kernel is made from it.
constexpr zolka_rules::Kernel kPaddleduoKernel{
    .thread_slots = 20,
    .max_live_threads = 20,
    .periodic_events = 6,
    .tick_reload = zolka_rules::TickReload::Fixed48000,
    .scheduler = zolka_rules::Scheduler::FromMostUrgent,
    .launch = zolka_rules::Launch::Head,
};

} // namespace shared_builds
