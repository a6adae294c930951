// Heatqueue's kernel: round robin among ready threads, six periodic events, FIFOs.
#pragma once
#include "zolka_rules.h"

namespace zolka_settings {
using namespace zolka_rules;
constexpr Kernel kKernel{
    .thread_slots = 6,
    .max_live_threads = 6,
    .stack_words = 1024,
    .periodic_events = 6,
    .tick_reload = TickReload::Fixed48000,
    .vector_table = VectorTable::None,
    .priorities = Priorities::None,
    .scheduler = Scheduler::RoundRobinReady,
    .ring_insert = RingInsert::Append,
};
} // namespace zolka_settings
