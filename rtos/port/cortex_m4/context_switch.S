/* ZOLKA's context switch and first-thread start on the Cortex-M4F.
 *
 * Threads and handlers all run on the main stack pointer (MSP): a thread's
 * stack is its own slot of threadStacks, and an exception taken while a thread
 * runs stacks its frame on that thread's stack. A suspended thread's stack,
 * from its saved sp upward, holds:
 *
 *     r3                           pushed here only to keep sp 8-byte aligned
 *     r4-r11                       pushed here
 *     EXC_RETURN                   pushed here (lr on entry)
 *     s16-s31                      pushed here, only if the thread used the FPU
 *     the hardware frame           r0-r3, r12, lr, pc, xPSR (and, extended,
 *                                  s0-s15, FPSCR and a reserved word)
 *
 * Bit 4 of EXC_RETURN is clear when the hardware stacked an extended frame,
 * i.e. when the interrupted thread had floating-point context. The thread's
 * own EXC_RETURN comes back with its r4-r11, so the frame type is known when
 * it is resumed, without a table. The switch also records it by slot
 * (tcb->exc_return_record, PortExcReturn) for tests and debuggers. A new
 * thread's initial frame, written by the kernel, is the r3 word, r4-r11, a
 * basic-frame EXC_RETURN and a basic hardware frame.
 */
    .equ TCB_SP, 0
    .equ TCB_EXC_RETURN_RECORD, 72
    .syntax unified
    .cpu cortex-m4
    .fpu fpv4-sp-d16
    .thumb

    .text

/* void PendSV_Handler(void): the context switch. */
    .global PendSV_Handler
    .type PendSV_Handler, %function
    .thumb_func
PendSV_Handler:
    /* Switch only from thread code. Where the switch is more urgent than an
     * interrupt event (golf's switch runs at 4, its events may use 5 or 6) it
     * can preempt that event's handler; swapping stacks there would return a
     * thread to thread mode with the handler still active and fault. Leave it
     * to the next tick: bit 3 of EXC_RETURN is clear when returning to a
     * handler. */
    tst     lr, #0x08
    it      eq
    bxeq    lr
    cpsid   i
    tst     lr, #0x10
    it      eq
    vpusheq {s16-s31}           /* also completes a pending lazy save of s0-s15 */
    push    {r3-r11, lr}
    ldr     r4, =CurrentlyRunningThread   /* r4 is saved, and survives the call */
    ldr     r1, [r4]
    mov     r2, sp
    str     r2, [r1, #TCB_SP]
    ldr     r2, [r1, #TCB_EXC_RETURN_RECORD]
    str     lr, [r2]
    bl      ZOLKA_RunScheduler  /* sets CurrentlyRunningThread */
    ldr     r1, [r4]
    ldr     r2, [r1, #TCB_SP]
    mov     sp, r2
    pop     {r3-r11, lr}
    tst     lr, #0x10
    it      eq
    vpopeq  {s16-s31}
    cpsie   i
    bx      lr
    .size PendSV_Handler, . - PendSV_Handler

/* [[noreturn]] void ZOLKA_Start(tcb_t* first): enters the first thread from
 * main, in thread mode, on the thread's own stack, as if returning to it from
 * an exception: r4-r11 and r0-r3 come from its initial frame (past the r3
 * word and the EXC_RETURN word, which a basic frame needs not), lr is the
 * frame's lr word (where the entry function returns to), and the thread starts
 * at the frame's pc word with its stack empty. Launch calls this with
 * interrupts masked, so a tick already due is taken in the first thread. */
    .global ZOLKA_Start
    .type ZOLKA_Start, %function
    .thumb_func
ZOLKA_Start:
    cpsid   i
    movs    r1, #0
    msr     control, r1         /* MSP, no floating-point context yet */
    isb
    ldr     r1, [r0, #TCB_SP]
    add     r1, r1, #4          /* past the r3 word */
    mov     sp, r1
    pop     {r4-r11}
    add     sp, sp, #4          /* past the EXC_RETURN word */
    ldr     lr, [sp, #20]       /* frame word 5: lr */
    ldr     r12, [sp, #24]      /* frame word 6: pc */
    orr     r12, r12, #1        /* Thumb state for bx */
    ldmia   sp, {r0-r3}
    add     sp, sp, #32         /* past the 8-word hardware frame */
    cpsie   i
    bx      r12
    .ltorg
    .size ZOLKA_Start, . - ZOLKA_Start
