// Chomper's kernel: as Paddleduo's, with the flash vector table kept in use.
#pragma once
#include "zolka_rules.h"

namespace zolka_settings {
using namespace zolka_rules;
constexpr Kernel kKernel{
    .thread_slots = 20,
    .max_live_threads = 20,
    .periodic_events = 6,
    .tick_reload = TickReload::Fixed48000,
    .vector_table = VectorTable::None,
    .scheduler = Scheduler::FromMostUrgent,
    .launch = Launch::Head,
};
} // namespace zolka_settings
