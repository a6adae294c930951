// The golf kernel: tick and switch at priority 4, sleep counted down, the floating-point registers shared by all threads.
#pragma once
#include <cstdint>

#include "zolka_rules.h"

namespace zolka_settings {
using namespace zolka_rules;
constexpr uint32_t kThreadSlots = 23;
constexpr uint32_t kMaxLiveThreads = 23;
constexpr uint32_t kStackWords = 512;
constexpr uint32_t kPeriodicEvents = 6;
constexpr uint32_t kTickPriority = 4;
constexpr uint32_t kSwitchPriority = 4;
constexpr bool kFixedTickReload = false;          // 48000 cycles, not derived from the clock
constexpr VectorTable kVectorTable = VectorTable::AfterBoardInit;
constexpr Priorities kPriorities = Priorities::LowerIsMoreUrgent;
constexpr Scheduler kScheduler = Scheduler::HeadWithRotation;
constexpr RingInsert kRingInsert = RingInsert::BeforeEquals;
constexpr Launch kLaunch = Launch::Head;
constexpr Sleep kSleep = Sleep::Countdown;
constexpr bool kKillTakesVictimOffItsSemaphore = false;
constexpr Semaphores kSemaphores = Semaphores::Blocking;
constexpr Fifo kFifo = Fifo::KeepFifteen;
constexpr bool kFloatingPointSharedByAllThreads = true;
constexpr InterruptEventRange kInterruptEvents = {0, 40, 6, -6, -7};
} // namespace zolka_settings
