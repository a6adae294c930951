// Rallyon's kernel: a larger number is more urgent; 26 slots, at most 25 live threads.
#pragma once
#include "zolka_rules.h"

namespace zolka_settings {
using namespace zolka_rules;
constexpr Kernel kKernel{
    .max_live_threads = 25,
    .stack_words = 512,
    .tick_priority = 6,
    .priorities = Priorities::HigherIsMoreUrgent,
    .scheduler = Scheduler::FirstReadyFromHead,
    .ring_insert = RingInsert::FrontOfEqualMax,
    .sleep = Sleep::AtOrPastTime,
    .interrupt_events = {1, 39, 6, -1, -2},
};
} // namespace zolka_settings
