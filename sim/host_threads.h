// Host stacks for firmware threads.
//
// Every kernel thread slot runs on a host stack of its own, and so does the
// firmware's main (the start-up stack). The simulator's context switch swaps
// host stacks: the interrupted thread stays suspended inside its own switch
// and resumes there later, exactly where the chip would resume it. Each stack
// has a guard page below it, and the deepest use seen is compared with what the
// slot has on the chip.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace sim {

// How many host bytes one byte of a chip stack may take before the simulator
// warns that the thread would probably overflow its stack on the chip. x86-64
// frames are larger than Thumb-2 frames, and the simulator's own exception
// entry adds a few frames on top of the interrupted thread.
#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's red zones make every frame several times larger.
constexpr uint64_t kHostBytesPerChipByte = 16;
#else
constexpr uint64_t kHostBytesPerChipByte = 4;
#endif
constexpr uint64_t kSimulatorFrameAllowance = 2048;

struct ThreadStackUse {
    std::string name;
    uint64_t chip_bytes = 0;
    uint64_t deepest_host_bytes = 0;
};

// Runs firmware_main on the start-up host stack until the harness takes the
// processor back (see harness.h).
void host_threads_boot(void (*firmware_main)());
// Switches from the harness into the firmware, and back. Used by harness.cpp.
void host_threads_enter_firmware();
void host_threads_leave_firmware();
bool host_threads_main_returned();
void host_threads_reset();

// Measures the running thread's deepest stack use; called when it is switched out.
void host_threads_sample_stack();
const ThreadStackUse& host_thread_stack_use(uint32_t slot);
// Label of the host context running now: a thread's name ("thread 3" for one
// its kernel gives no name), "main" or "harness".
std::string host_thread_current_name();
// A slot's thread for a report line: "thread 'Paddle' (slot 2)", or "thread 3"
// for a thread without a name.
std::string host_thread_label(uint32_t slot);
// Where the program's chip image reports each thread's stack headroom, from
// the checkout (build/msp432/apps/<program>/<program>.stack.txt): the build
// writes it for each program of apps/programs.txt; nullptr for another.
const char* chip_stack_report();

} // namespace sim

// The simulated port's side of the context switch (rtos/port/sim) is declared
// with the firmware's other calls into the simulator.
#include "simulator_calls.h"
