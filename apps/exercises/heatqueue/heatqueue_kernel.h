// Heatqueue's kernel: round robin among ready threads, six periodic events,
// FIFOs. Named here so that a build made from it (Heatlog's) lists only what
// it changes.
#pragma once
#include "zolka_rules.h"

namespace heatqueue {
constexpr zolka_rules::Kernel kKernel{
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
} // namespace heatqueue
