// Lumetrail's kernel: the running thread keeps the processor against equals; a kill takes a blocked victim off its semaphore.
#pragma once
#include "zolka_rules.h"

namespace zolka_settings {
using namespace zolka_rules;
constexpr Kernel kKernel{
    .thread_slots = 23,
    .max_live_threads = 23,
    .stack_words = 512,
    .periodic_events = 6,
    .vector_table = VectorTable::BeforeBoardInit,
    .scheduler = Scheduler::LastLowestInCircuit,
    .launch = Launch::SchedulerChoice,
    .kill_takes_victim_off_its_semaphore = true,
};
} // namespace zolka_settings
