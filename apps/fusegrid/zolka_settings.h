// Fusegrid's kernel: the first ready thread from the head always wins; sleep wakes at or past its time.
#pragma once
#include "zolka_rules.h"

namespace zolka_settings {
using namespace zolka_rules;
constexpr Kernel kKernel{
    .thread_slots = 24,
    .max_live_threads = 24,
    .stack_words = 512,
    .periodic_events = 6,
    .scheduler = Scheduler::FirstReadyFromHead,
    .ring_insert = RingInsert::AfterHeadEquals,
    .launch = Launch::Head,
    .sleep = Sleep::AtOrPastTime,
};
} // namespace zolka_settings
