// Tribeat's kernel: plain round robin, no sleep, no periodic events, spinning semaphores.
#pragma once
#include "zolka_rules.h"

namespace zolka_settings {
using namespace zolka_rules;
constexpr Kernel kKernel{
    .thread_slots = 6,
    .max_live_threads = 6,
    .stack_words = 1024,
    .periodic_events = 0,
    .tick_reload = TickReload::Fixed48000,
    .vector_table = VectorTable::None,
    .priorities = Priorities::None,
    .scheduler = Scheduler::RoundRobinAll,
    .ring_insert = RingInsert::Append,
    .sleep = Sleep::None,
    .semaphores = Semaphores::Spinning,
};
} // namespace zolka_settings
