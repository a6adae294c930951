// Fusegrid's kernel: the first ready thread from the head always wins; sleep wakes at or past its time.
#pragma once
#include <cstdint>

#include "zolka_rules.h"

namespace zolka_settings {
using namespace zolka_rules;
constexpr uint32_t kThreadSlots = 24;
constexpr uint32_t kMaxLiveThreads = 24;
constexpr uint32_t kStackWords = 512;
constexpr uint32_t kPeriodicEvents = 6;
constexpr uint32_t kTickPriority = 7;
constexpr uint32_t kSwitchPriority = 7;
constexpr bool kFixedTickReload = false;          // 48000 cycles, not derived from the clock
constexpr VectorTable kVectorTable = VectorTable::AfterBoardInit;
constexpr Priorities kPriorities = Priorities::LowerIsMoreUrgent;
constexpr Scheduler kScheduler = Scheduler::FirstReadyFromHead;
constexpr RingInsert kRingInsert = RingInsert::AfterHeadEquals;
constexpr Launch kLaunch = Launch::Head;
constexpr Sleep kSleep = Sleep::AtOrPastTime;
constexpr bool kKillTakesVictimOffItsSemaphore = false;
constexpr Semaphores kSemaphores = Semaphores::Blocking;
constexpr Fifo kFifo = Fifo::KeepFifteen;
constexpr bool kFloatingPointSharedByAllThreads = false;
constexpr InterruptEventRange kInterruptEvents = {0, 40, 6, -6, -7};
} // namespace zolka_settings
