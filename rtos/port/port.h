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

// A suspended thread's words below its hardware frame, from its saved sp up.
// The chip's switch saves r4-r11 and the EXC_RETURN it resumes the thread
// with, with r3's word below them to keep the stack 8-byte aligned; the
// simulator's keeps r4-r11 only (its thread context is a host stack).
#if defined(ZOLKA_TARGET_SIM)
constexpr uint32_t kSavedWordsBeforeR4 = 0;
constexpr bool kExcReturnSavedOnStack = false;
#else
constexpr uint32_t kSavedWordsBeforeR4 = 1;
constexpr bool kExcReturnSavedOnStack = true;
#endif
constexpr uint32_t kSavedWords = kSavedWordsBeforeR4 + 8 + (kExcReturnSavedOnStack ? 1 : 0);
// r0-r3, r12, lr, pc, xPSR, as exception entry stacks them.
constexpr uint32_t kHardwareFrameWords = 8;
// A new thread's initial frame, and where its lr and pc words lie in it.
constexpr uint32_t kFrameWords = kSavedWords + kHardwareFrameWords;
constexpr uint32_t kFrameLrWord = kSavedWords + 5;
constexpr uint32_t kFramePcWord = kSavedWords + 6;
// EXC_RETURN for thread mode on the main stack with a basic frame.
constexpr uint32_t kExcReturnThreadMspBasic = 0xFFFFFFF9u;
