/* ZOLKA's context switch and first-thread start on the Cortex-M4F.
 *
 * Threads and handlers all run on the main stack pointer (MSP): a thread's
 * stack is its own slot of threadStacks, and an exception taken while a thread
 * runs stacks its frame on that thread's stack. A suspended thread's stack,
 * from its saved sp upward, holds:
 *
 *     r4-r11                       pushed here
 *     s16-s31                      pushed here, only if the thread used the FPU
 *     the hardware frame           r0-r3, r12, lr, pc, xPSR (and, extended,
 *                                  s0-s15, FPSCR and a reserved word)
 *
 * Bit 4 of EXC_RETURN (lr on entry) is clear when the hardware stacked an
 * extended frame, i.e. when the interrupted thread had floating-point context.
 * Each slot's EXC_RETURN is kept beside its tcb (PortExcReturn) so the frame
 * type is known when the thread is resumed. A new thread's initial frame,
 * written by the kernel, is r4-r11 and a basic hardware frame.
 */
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
    push    {r4-r11}
    mov     r0, sp
    mov     r1, lr
    bl      Port_SwitchContext  /* r0 = next thread's sp, r1 = its EXC_RETURN */
    mov     sp, r0
    mov     lr, r1
    pop     {r4-r11}
    tst     lr, #0x10
    it      eq
    vpopeq  {s16-s31}
    cpsie   i
    bx      lr
    .size PendSV_Handler, . - PendSV_Handler

/* [[noreturn]] void ZOLKA_Start(tcb_t* first): enters the first thread from
 * main, in thread mode, on the thread's own stack, as if returning to it from
 * an exception: r4-r11 and r0-r3 come from its initial frame, lr is the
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
    ldr     r1, [r0]            /* tcb->sp, offset 0 */
    mov     sp, r1
    pop     {r4-r11}
    ldr     lr, [sp, #20]       /* frame word 5: lr */
    ldr     r12, [sp, #24]      /* frame word 6: pc */
    orr     r12, r12, #1        /* Thumb state for bx */
    ldmia   sp, {r0-r3}
    add     sp, sp, #32         /* past the 8-word hardware frame */
    cpsie   i
    bx      r12
    .ltorg
    .size ZOLKA_Start, . - ZOLKA_Start
