// Paddlelink's kernel: the reference build.
#pragma once
#include <cstdint>

namespace zolka_settings {
constexpr uint32_t kThreadSlots = 26;
constexpr uint32_t kMaxLiveThreads = 26;
constexpr uint32_t kStackWords = 256;
constexpr uint32_t kPeriodicEvents = 1;
constexpr uint32_t kTickPriority = 7;
constexpr uint32_t kSwitchPriority = 7;
} // namespace zolka_settings
