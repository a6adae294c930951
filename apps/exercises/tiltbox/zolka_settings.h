// Tiltbox's kernel: Rallyon's (its names, a larger number more urgent), linked
// with the FIFOs, and with a kill that gives a waiting victim's unit back: a
// square is killed while its thread may wait for the screen lock.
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
constexpr bool kKillTakesVictimOffItsSemaphore = true;
constexpr Semaphores kSemaphores = Semaphores::Blocking;
constexpr Fifo kFifo = Fifo::KeepFifteen;
constexpr bool kFloatingPointSharedByAllThreads = false;
constexpr InterruptEventRange kInterruptEvents = {1, 39, 6, -1, -2};
} // namespace zolka_settings
