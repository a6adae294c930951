// ZOLKA's context switch and first-thread start on the Cortex-M4F.
//
// Threads and handlers all run on the main stack pointer (MSP): a thread's
// stack is its own slot of threadStacks, and an exception taken while a thread
// runs stacks its frame on that thread's stack. A suspended thread's stack,
// from its saved sp upward, holds:
//
//     r3                           pushed here only to keep sp 8-byte aligned
//     r4-r11                       pushed here
//     EXC_RETURN                   pushed here (lr on entry)
//     s16-s31                      pushed here, only if the thread used the FPU
//     the hardware frame           r0-r3, r12, lr, pc, xPSR (and, extended,
//                                  s0-s15, FPSCR and a reserved word)
//
// Bit 4 of EXC_RETURN is clear when the hardware stacked an extended frame,
// i.e. when the interrupted thread had floating-point context. The thread's
// own EXC_RETURN comes back with its r4-r11, so the frame type is known when
// it is resumed, without a table. The switch also records it by slot
// (tcb->exc_return_record, PortExcReturn) for tests and debuggers. A new
// thread's initial frame, written by the kernel, is the r3 word, r4-r11, a
// basic-frame EXC_RETURN and a basic hardware frame.
//
// The switch is written as assembly inside naked functions so that the
// build's settings, read at compile time, choose its parts (`.if`), and the
// control block's offsets come from the structure itself.
#include <cstddef>

#include "kernel_internal.h"
#include "port/port.h"

namespace {

// PendSV can preempt a handler only when some exception may have a less
// urgent priority than the switch's; at the lowest priority (7) none has, and
// an exception of equal priority never preempts another.
constexpr bool kSwitchMayPreemptAHandler = zolka::kBuild.switch_priority != zolka::kLowestInterruptPriority;

} // namespace

// void PendSV_Handler(void): the context switch.
//
// Where the switch may preempt a handler (golf's switch runs at 4, its events
// may use 5 or 6), it first checks that it interrupted thread code: swapping
// stacks under a handler would return a thread to thread mode with the
// handler still active and fault. It leaves the switch to the next tick then.
// Bit 3 of EXC_RETURN is clear when returning to a handler.
//
// With the choice made ahead (kernel_internal.h) the switch compares the
// running thread's priority with the choice's and takes one of its two
// threads: zolka::choose_next_thread() in eight instructions. Otherwise it
// calls the build's scheduler, with r4 (saved, and kept across the call)
// holding &CurrentlyRunningThread.
extern "C" [[gnu::naked]] void PendSV_Handler(void)
{
    asm volatile(
        ".if %c[check_handler]\n\t"
        "tst     lr, #0x08\n\t"
        "it      eq\n\t"
        "bxeq    lr\n\t"
        ".endif\n\t"
        "cpsid   i\n\t"
        "tst     lr, #0x10\n\t"
        "it      eq\n\t"
        "vpusheq {s16-s31}\n\t"          // also completes a pending lazy save of s0-s15
        "push    {r3-r11, lr}\n\t"
        "ldr     r4, =CurrentlyRunningThread\n\t"
        "ldr     r1, [r4]\n\t"
        "str     sp, [r1, #%c[tcb_sp]]\n\t"
        "ldr     r2, [r1, #%c[tcb_exc_return_record]]\n\t"
        "str     lr, [r2]\n\t"
        ".if %c[choice_ahead]\n\t"
        "ldrb    r3, [r1, #%c[tcb_priority]]\n\t"
        "ldr     r2, =%c[choice]\n\t"
        "ldm     r2, {r1, r12, lr}\n\t"  // priority, if_same, otherwise
        "cmp     r3, r1\n\t"
        "it      ne\n\t"
        "movne   r12, lr\n\t"
        "str     r12, [r4]\n\t"
        "ldr     sp, [r12, #%c[tcb_sp]]\n\t"
        ".else\n\t"
        "bl      ZOLKA_RunScheduler\n\t"  // sets CurrentlyRunningThread
        "ldr     r1, [r4]\n\t"
        "ldr     sp, [r1, #%c[tcb_sp]]\n\t"
        ".endif\n\t"
        "pop     {r3-r11, lr}\n\t"
        "tst     lr, #0x10\n\t"
        "it      eq\n\t"
        "vpopeq  {s16-s31}\n\t"
        "cpsie   i\n\t"
        "bx      lr\n\t"
        ".ltorg\n"
        :
        : [check_handler] "i"(kSwitchMayPreemptAHandler ? 1 : 0),
          [choice_ahead] "i"(zolka::kSwitchChoiceAhead ? 1 : 0), [choice] "i"(&zolka::switch_choice),
          [tcb_sp] "i"(offsetof(tcb_t, sp)), [tcb_priority] "i"(offsetof(tcb_t, priority)),
          [tcb_exc_return_record] "i"(offsetof(tcb_t, exc_return_record)));
}

// [[noreturn]] void ZOLKA_Start(tcb_t* first): enters the first thread from
// main, in thread mode, on the thread's own stack, as if returning to it from
// an exception: r4-r11 and r0-r3 come from its initial frame (past the r3
// word and the EXC_RETURN word, which a basic frame needs not), lr is the
// frame's lr word (where the entry function returns to), and the thread starts
// at the frame's pc word with its stack empty. Launch calls this with
// interrupts masked, so a tick already due is taken in the first thread.
extern "C" [[gnu::naked]] void ZOLKA_Start(tcb_t*)
{
    asm volatile(
        "cpsid   i\n\t"
        "movs    r1, #0\n\t"
        "msr     control, r1\n\t"         // MSP, no floating-point context yet
        "isb\n\t"
        "ldr     r1, [r0, #%c[tcb_sp]]\n\t"
        "add     r1, r1, #4\n\t"          // past the r3 word
        "mov     sp, r1\n\t"
        "pop     {r4-r11}\n\t"
        "add     sp, sp, #4\n\t"          // past the EXC_RETURN word
        "ldr     lr, [sp, #20]\n\t"       // frame word 5: lr
        "ldr     r12, [sp, #24]\n\t"      // frame word 6: pc
        "orr     r12, r12, #1\n\t"        // Thumb state for bx
        "ldmia   sp, {r0-r3}\n\t"
        "add     sp, sp, #32\n\t"         // past the 8-word hardware frame
        "cpsie   i\n\t"
        "bx      r12\n"
        :
        : [tcb_sp] "i"(offsetof(tcb_t, sp)));
}

// The switch loads the choice's three words with one instruction.
static_assert(offsetof(zolka::SwitchChoice, priority) == 0 && offsetof(zolka::SwitchChoice, if_same) == 4 &&
                  offsetof(zolka::SwitchChoice, otherwise) == 8 && sizeof(zolka::SwitchChoice) == 12,
              "SwitchChoice: three consecutive 32-bit words");

// The start above and the layout the kernel writes agree.
static_assert(kSavedWordsBeforeR4 == 1 && kExcReturnSavedOnStack && kSavedWords == 10,
              "the switch saves r3's word, r4-r11 and EXC_RETURN below the hardware frame");
