// What the kernel needs from its processor port. Two ports implement it: the
// Cortex-M4F (cortex_m4/) and the simulated CPU (sim/).
#pragma once
#include <cstdint>

#include "zolka_types.h"

extern "C" {
// Loads the first thread's context from its initial frame and jumps to it.
[[noreturn]] void ZOLKA_Start(tcb_t* first);
// Called by ZOLKA_AddThread once the slot's initial frame is written.
void Port_ThreadPrepared(uint32_t slot);
}

// Mask applied to the entry address stored as the frame's pc word: the chip's
// exception return wants a halfword-aligned pc, the simulator a plain address.
#if defined(ZOLKA_TARGET_SIM)
constexpr uint32_t kFramePcMask = 0xFFFFFFFFu;
#else
constexpr uint32_t kFramePcMask = 0xFFFFFFFEu;
#endif
