// Tribeat's kernel: plain round robin, no sleep, no periodic events, spinning semaphores.
#pragma once
#include <cstdint>

#include "zolka_rules.h"

namespace zolka_settings {
using namespace zolka_rules;
constexpr uint32_t kThreadSlots = 6;
constexpr uint32_t kMaxLiveThreads = 6;
constexpr uint32_t kStackWords = 1024;
constexpr uint32_t kPeriodicEvents = 0;
constexpr uint32_t kTickPriority = 7;
constexpr uint32_t kSwitchPriority = 7;
constexpr bool kFixedTickReload = true;          // 48000 cycles, not derived from the clock
constexpr VectorTable kVectorTable = VectorTable::None;
constexpr Priorities kPriorities = Priorities::None;
constexpr Scheduler kScheduler = Scheduler::RoundRobinAll;
constexpr RingInsert kRingInsert = RingInsert::Append;
constexpr Launch kLaunch = Launch::Slot0;
constexpr Sleep kSleep = Sleep::None;
constexpr bool kKillTakesVictimOffItsSemaphore = false;
constexpr Semaphores kSemaphores = Semaphores::Spinning;
constexpr Fifo kFifo = Fifo::KeepFifteen;
constexpr bool kFloatingPointSharedByAllThreads = false;
constexpr InterruptEventRange kInterruptEvents = {0, 40, 6, -6, -7};
} // namespace zolka_settings
