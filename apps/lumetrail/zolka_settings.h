// Lumetrail's kernel: the running thread keeps the processor against equals; a kill takes a blocked victim off its semaphore.
#pragma once
#include <cstdint>

#include "zolka_rules.h"

namespace zolka_settings {
using namespace zolka_rules;
constexpr uint32_t kThreadSlots = 23;
constexpr uint32_t kMaxLiveThreads = 23;
constexpr uint32_t kStackWords = 512;
constexpr uint32_t kPeriodicEvents = 6;
constexpr uint32_t kTickPriority = 7;
constexpr uint32_t kSwitchPriority = 7;
constexpr bool kFixedTickReload = false;          // 48000 cycles, not derived from the clock
constexpr VectorTable kVectorTable = VectorTable::BeforeBoardInit;
constexpr Priorities kPriorities = Priorities::LowerIsMoreUrgent;
constexpr Scheduler kScheduler = Scheduler::LastLowestInCircuit;
constexpr RingInsert kRingInsert = RingInsert::BeforeEquals;
constexpr Launch kLaunch = Launch::SchedulerChoice;
constexpr Sleep kSleep = Sleep::AtEqualTime;
constexpr bool kKillTakesVictimOffItsSemaphore = true;
constexpr Semaphores kSemaphores = Semaphores::Blocking;
constexpr Fifo kFifo = Fifo::KeepFifteen;
constexpr bool kFloatingPointSharedByAllThreads = false;
constexpr InterruptEventRange kInterruptEvents = {0, 40, 6, -6, -7};
} // namespace zolka_settings
