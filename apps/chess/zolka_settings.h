// The chess kernel: equals rotate; the idle thread's 255 is never chosen by the
// circuit. Stacks of 320 words: the mate search under the touch, tick and
// switch handlers needs 1052 bytes at its deepest, more than 256 words hold.
#pragma once
#include "zolka_rules.h"

namespace zolka_settings {
using namespace zolka_rules;
constexpr Kernel kKernel{
    .thread_slots = 25,
    .max_live_threads = 25,
    .stack_words = 320,
    .periodic_events = 6,
    .tick_priority = 6,
    .tick_reload = TickReload::Fixed48000,
    .scheduler = Scheduler::LowestAfterRunning,
    .launch = Launch::MostUrgentFromSlot0,
    .interrupt_events = {1, 39, 6, -6, -7},
};
} // namespace zolka_settings
