// Rallyon's kernel: a larger number is more urgent; 26 slots, at most 25 live
// threads. Named here so that a build made from it (Tiltbox's) lists only
// what it changes.
#pragma once
#include "zolka_rules.h"

namespace rallyon {
constexpr zolka_rules::Kernel kKernel{
    .max_live_threads = 25,
    .stack_words = 512,
    .tick_priority = 6,
    .priorities = zolka_rules::Priorities::HigherIsMoreUrgent,
    .scheduler = zolka_rules::Scheduler::FirstReadyFromHead,
    .ring_insert = zolka_rules::RingInsert::FrontOfEqualMax,
    .sleep = zolka_rules::Sleep::AtOrPastTime,
    .interrupt_events = {1, 39, 6, -1, -2},
};
} // namespace rallyon
