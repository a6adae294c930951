#include "stack_switch.h"

#include <cstdint>

// The frame a suspended stack keeps, from its saved stack pointer up: MXCSR
// and the x87 control word (8 bytes), r15, r14, r13, r12, rbx, rbp, and the
// address to resume at.
asm(R"(
    .text
    .globl sim_stack_switch
    .type sim_stack_switch, @function
sim_stack_switch:
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $8, %rsp
    stmxcsr (%rsp)
    fnstcw 4(%rsp)
    movq %rsp, (%rdi)
    movq (%rsi), %rsp
    ldmxcsr (%rsp)
    fldcw 4(%rsp)
    addq $8, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .size sim_stack_switch, .-sim_stack_switch
)");

namespace sim {

void stack_prepare(StackContext& context, void* base, size_t size, void (*entry)())
{
    // The entry starts as if called: its stack pointer 8 bytes below a
    // 16-byte boundary, a null return address above it ending backtraces.
    auto top = (reinterpret_cast<uintptr_t>(base) + size) & ~uintptr_t{15};
    auto* slot = reinterpret_cast<uint64_t*>(top);
    *--slot = 0;                                        // return address of entry
    *--slot = reinterpret_cast<uintptr_t>(entry);       // where the switch's ret goes
    for (int i = 0; i < 6; ++i) *--slot = 0;            // rbp, rbx, r12, r13, r14, r15
    uint32_t mxcsr = 0;
    uint16_t x87_control = 0;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    asm volatile("fnstcw %0" : "=m"(x87_control));
    *--slot = mxcsr | (static_cast<uint64_t>(x87_control) << 32);
    context.sp = slot;
}

} // namespace sim
