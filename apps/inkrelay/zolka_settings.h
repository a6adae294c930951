// Inkrelay's kernel: nine threads, rotation from the running thread, idle yields.
#pragma once
#include "zolka_rules.h"

namespace zolka_settings {
using namespace zolka_rules;
constexpr Kernel kKernel{
    .thread_slots = 9,
    .max_live_threads = 9,
    .periodic_events = 6,
    .vector_table = VectorTable::BeforeBoardInit,
    .scheduler = Scheduler::NextThenMoreUrgent,
    .launch = Launch::SchedulerChoice,
    .idle_yields = true,
};
} // namespace zolka_settings
