// Switching between host stacks without a system call.
//
// swapcontext() saves and restores the signal mask with a system call at every
// switch, and the simulated board switches host stacks at every context switch
// of the firmware; nothing here changes the signal mask, so a switch only has
// to keep what a function call keeps: the callee-saved registers, the stack
// pointer, and the floating-point control words (x86-64 System V).
#pragma once
#include <cstddef>

namespace sim {

// A suspended stack: its saved registers sit on top of it.
struct StackContext {
    void* sp = nullptr;
};

// Starts `entry` (which must never return) on [base, base + size) at the next
// switch to `context`.
void stack_prepare(StackContext& context, void* base, size_t size, void (*entry)());

} // namespace sim

extern "C" {
// Suspends the running code in `save` and resumes `to`; returns when another
// switch resumes `save`.
void sim_stack_switch(sim::StackContext* save, const sim::StackContext* to);
}
