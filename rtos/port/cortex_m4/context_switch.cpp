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

#if defined(ZOLKA_KERNEL_CHECKS)
constexpr bool kChecks = true;
#else
constexpr bool kChecks = false;
#endif

} // namespace

// void PendSV_Handler(void): the context switch.
//
// Where the switch may preempt a handler (golf's switch runs at 4, its events
// may use 5 or 6), it first checks that it interrupted thread code: swapping
// stacks under a handler would return a thread to thread mode with the
// handler still active and fault. It leaves the switch to the next tick then.
// Bit 3 of EXC_RETURN is clear when returning to a handler.
//
// The next thread comes from the choice made ahead (kernel_internal.h), in
// the build's form; this is zolka::switch_takes() in assembly:
//   ComparePriority    the running thread's priority against the choice's,
//                      then one of its two threads
//   FirstFromRunning   the first candidate at or after the running thread's
//                      successor's position, else the first of all (rbit, clz)
//   LastFromRunning    the last candidate at or before the running thread's
//                      position, else the last of all (clz)
//                      (either: no candidate at all, the running thread stays)
//   NextInRing         the running thread's next
// A running thread killed before the switch has no ring position (ring_bit
// 0): for it the rotating forms call the build's scheduler, with r4 (saved,
// and kept across the call) holding &CurrentlyRunningThread. A checking build
// (the QEMU switch test's) hands every choice made here, the scheduler's for
// a killed thread included, to zolka_check_switch before taking it.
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
        ".if %c[form] == %c[compare_priority]\n\t"
        "ldrb    r3, [r1, #%c[tcb_priority]]\n\t"
        "ldr     r2, =%c[choice]\n\t"
        "ldm     r2, {r1, r12, lr}\n\t"  // priority, if_same, otherwise
        "cmp     r3, r1\n\t"
        "it      ne\n\t"
        "movne   r12, lr\n\t"
        ".elseif %c[form] == %c[next_in_ring]\n\t"
        "ldr     r12, [r1, #%c[tcb_next]]\n\t"
        ".else\n\t"
        "ldr     r2, [r1, #%c[tcb_ring_bit]]\n\t"
        "cbz     r2, 2f\n\t"               // killed while running
        "ldr     r3, =%c[candidates]\n\t"
        "ldr     r3, [r3]\n\t"
        "lsls    r2, r2, #1\n\t"           // the successor's bit (past the tail: none)
        "subs    r2, r2, #1\n\t"           // the bits before it
        ".if %c[form] == %c[first_from_running]\n\t"
        "bics    r2, r3, r2\n\t"           // candidates from the successor on
        ".else\n\t"
        "ands    r2, r2, r3\n\t"           // candidates up to the running thread
        ".endif\n\t"
        "it      eq\n\t"
        "moveq   r2, r3\n\t"               // none there: round from the head
        "mov     r12, r1\n\t"              // no candidate at all: the running thread stays
        "cbz     r2, 3f\n\t"
        ".if %c[form] == %c[first_from_running]\n\t"
        "rbit    r2, r2\n\t"
        "clz     r2, r2\n\t"               // the first one's position
        ".else\n\t"
        "clz     r2, r2\n\t"
        "rsb     r2, r2, #31\n\t"          // the last one's position
        ".endif\n\t"
        "ldr     r3, =%c[ring_at]\n\t"
        "ldr     r12, [r3, r2, lsl #2]\n"
        "3:\n\t"
        ".endif\n\t"
        "5:\n\t"
        ".if %c[checks]\n\t"
        "mov     r0, r12\n\t"
        "bl      zolka_check_switch\n\t"  // checking builds: the rule's own choice?
        "mov     r12, r0\n\t"
        ".endif\n\t"
        "str     r12, [r4]\n"
        "4:\n\t"
        "ldr     sp, [r12, #%c[tcb_sp]]\n\t"
        "pop     {r3-r11, lr}\n\t"
        "tst     lr, #0x10\n\t"
        "it      eq\n\t"
        "vpopeq  {s16-s31}\n\t"
        "cpsie   i\n\t"
        "bx      lr\n"
        ".if %c[form] == %c[first_from_running] || %c[form] == %c[last_from_running]\n"
        "2:\n\t"
        ".if %c[checks]\n\t"
        "mov     r5, r1\n\t"               // the leaving thread (r5 is saved above)
        ".endif\n\t"
        "bl      ZOLKA_RunScheduler\n\t"   // sets CurrentlyRunningThread
        "ldr     r12, [r4]\n\t"
        ".if %c[checks]\n\t"
        "str     r5, [r4]\n\t"             // the check reads the leaving thread as the running one
        "b       5b\n\t"
        ".else\n\t"
        "b       4b\n\t"
        ".endif\n\t"
        ".endif\n\t"
        ".ltorg\n"
        :
        : [check_handler] "i"(kSwitchMayPreemptAHandler ? 1 : 0), [checks] "i"(kChecks ? 1 : 0), [form] "i"(static_cast<int>(zolka::kSwitchForm)),
          [compare_priority] "i"(static_cast<int>(zolka::SwitchForm::ComparePriority)),
          [first_from_running] "i"(static_cast<int>(zolka::SwitchForm::FirstFromRunning)),
          [last_from_running] "i"(static_cast<int>(zolka::SwitchForm::LastFromRunning)),
          [next_in_ring] "i"(static_cast<int>(zolka::SwitchForm::NextInRing)), [choice] "i"(&zolka::switch_choice),
          [candidates] "i"(zolka::kSwitchCandidates), [ring_at] "i"(&zolka::ring_at[0]),
          [tcb_sp] "i"(offsetof(tcb_t, sp)), [tcb_next] "i"(offsetof(tcb_t, next)),
          [tcb_priority] "i"(offsetof(tcb_t, priority)), [tcb_ring_bit] "i"(offsetof(tcb_t, ring_bit)),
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
