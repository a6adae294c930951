// What the kernel test expects of each kernel build it runs on QEMU.
//
// These are written down here, from what each deliverable's kernel must do,
// and not read from its zolka_settings.h: a wrong setting then shows up as a
// failing check instead of a test that agrees with it. The image is compiled
// with ZOLKA_QEMU_BUILD naming one of the entries below, and with that
// build's settings folder first on the include path.
#pragma once
#include <cstdint>

namespace qemu_expect {

// Which launch the build's programs call.
enum class LaunchCall : uint8_t { LaunchPriority, Launch };
// Which thread that launch starts.
enum class FirstThread : uint8_t { Head, Slot0 };
// Which call the build's programs install interrupt events with.
enum class EventCall : uint8_t { AperiodicPriority, APeriodic };
// Kernel call names the build's programs use: the ZOLKA_ ones, or the short
// KillThread / KillSelf / GetThreadId / KillAll(id) / OS_Sleep.
enum class CallNames : uint8_t { Zolka, Short };

struct Build {
    const char* name;
    uint32_t thread_slots;
    uint32_t max_live_threads;
    uint32_t stack_words;
    uint8_t tick_priority_byte;    // SysTick's system handler priority register byte
    uint8_t switch_priority_byte;  // PendSV's
    bool larger_is_more_urgent;
    // Automatic floating-point state preservation off: every exception frame
    // is basic and s0-s31 are shared by all threads.
    bool fp_shared;
    LaunchCall launch_call;
    FirstThread first_thread;
    EventCall event_call;
    int32_t lowest_event_irq;
    int32_t highest_event_irq;
    uint32_t highest_event_priority;
    int32_t bad_irq_result;
    int32_t bad_priority_result;
    CallNames names;
};

constexpr Build paddlelink = {
    .name = "reference (Paddlelink)",
    .thread_slots = 26,
    .max_live_threads = 26,
    .stack_words = 256,
    .tick_priority_byte = 0xE0,
    .switch_priority_byte = 0xE0,
    .larger_is_more_urgent = false,
    .fp_shared = false,
    .launch_call = LaunchCall::LaunchPriority,
    .first_thread = FirstThread::Head,
    .event_call = EventCall::AperiodicPriority,
    .lowest_event_irq = 0,
    .highest_event_irq = 40,
    .highest_event_priority = 6,
    .bad_irq_result = -6,
    .bad_priority_result = -7,
    .names = CallNames::Zolka,
};

constexpr Build golf = {
    .name = "golf",
    .thread_slots = 23,
    .max_live_threads = 23,
    .stack_words = 512,
    .tick_priority_byte = 0x80,
    .switch_priority_byte = 0x80,
    .larger_is_more_urgent = false,
    .fp_shared = true,
    .launch_call = LaunchCall::Launch,
    .first_thread = FirstThread::Head,
    .event_call = EventCall::APeriodic,
    .lowest_event_irq = 0,
    .highest_event_irq = 40,
    .highest_event_priority = 6,
    .bad_irq_result = -6,
    .bad_priority_result = -7,
    .names = CallNames::Zolka,
};

constexpr Build rallyon = {
    .name = "Rallyon",
    .thread_slots = 26,
    .max_live_threads = 25,
    .stack_words = 512,
    .tick_priority_byte = 0xC0,
    .switch_priority_byte = 0xE0,
    .larger_is_more_urgent = true,
    .fp_shared = false,
    .launch_call = LaunchCall::Launch,
    .first_thread = FirstThread::Slot0,
    .event_call = EventCall::APeriodic,
    .lowest_event_irq = 1,
    .highest_event_irq = 39,
    .highest_event_priority = 6,
    .bad_irq_result = -1,
    .bad_priority_result = -2,
    .names = CallNames::Short,
};

} // namespace qemu_expect
