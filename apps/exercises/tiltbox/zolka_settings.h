// The Tiltbox module is built against Rallyon's kernel (its names, larger number more urgent) with FIFOs.
#pragma once
#include <cstdint>

#include "zolka_rules.h"

namespace zolka_settings {
using namespace zolka_rules;
constexpr uint32_t kThreadSlots = 26;
constexpr uint32_t kMaxLiveThreads = 25;
constexpr uint32_t kStackWords = 512;
constexpr uint32_t kPeriodicEvents = 1;
constexpr uint32_t kTickPriority = 6;
constexpr uint32_t kSwitchPriority = 7;
constexpr bool kFixedTickReload = false;          // 48000 cycles, not derived from the clock
constexpr VectorTable kVectorTable = VectorTable::AfterBoardInit;
constexpr Priorities kPriorities = Priorities::HigherIsMoreUrgent;
constexpr Scheduler kScheduler = Scheduler::FirstReadyFromHead;
constexpr RingInsert kRingInsert = RingInsert::FrontOfEqualMax;
constexpr Launch kLaunch = Launch::Slot0;
constexpr Sleep kSleep = Sleep::AtOrPastTime;
constexpr bool kKillTakesVictimOffItsSemaphore = false;
constexpr Semaphores kSemaphores = Semaphores::Blocking;
constexpr Fifo kFifo = Fifo::KeepFifteen;
constexpr bool kFloatingPointSharedByAllThreads = false;
constexpr InterruptEventRange kInterruptEvents = {1, 39, 6, -1, -2};
} // namespace zolka_settings
