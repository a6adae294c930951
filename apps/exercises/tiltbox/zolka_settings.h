// Tiltbox's kernel: Rallyon's (its names, a larger number more urgent), and a
// kill that gives a waiting victim's unit back: a square is killed while its
// thread may wait for the screen lock, which would otherwise stay taken.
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
    .kill_takes_victim_off_its_semaphore = true,
    .interrupt_events = {1, 39, 6, -1, -2},
};
} // namespace zolka_settings
