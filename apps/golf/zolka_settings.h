// The golf kernel: tick and switch at priority 4, sleep counted down, the floating-point registers shared by all threads.
#pragma once
#include "zolka_rules.h"

namespace zolka_settings {
using namespace zolka_rules;
constexpr Kernel kKernel{
    .thread_slots = 23,
    .max_live_threads = 23,
    .stack_words = 512,
    .periodic_events = 6,
    .tick_priority = 4,
    .switch_priority = 4,
    .scheduler = Scheduler::HeadWithRotation,
    .launch = Launch::Head,
    .sleep = Sleep::Countdown,
    .floating_point_shared_by_all_threads = true,
};
} // namespace zolka_settings
