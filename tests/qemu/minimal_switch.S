/* The least a preemptive context switch can do on this Cortex-M4F, for the
 * kernel's benchmark to be measured against: save r4-r11 and EXC_RETURN, and
 * s16-s31 only when the thread has floating-point state, take the most
 * urgent ready thread from a bitmap with one instruction, restore it. No
 * bookkeeping beyond that: no priorities but the bit order, no sleeping, no
 * blocking, no interrupt masking (the switch runs at the lowest priority and
 * reads the bitmap once).
 *
 * Threads run on the main stack pointer, as the kernel's do, each on its own
 * stack. Thread k is ready when bit 31-k of minimal_ready is set, so the
 * leading-zero count of the bitmap is the number of the most urgent one.
 */
    .syntax unified
    .cpu cortex-m4
    .fpu fpv4-sp-d16
    .thumb

    .text

/* void PendSV_Handler(void) */
    .global PendSV_Handler
    .type PendSV_Handler, %function
    .thumb_func
PendSV_Handler:
    tst     lr, #0x10
    it      eq
    vpusheq {s16-s31}
    push    {r4-r11, lr}
    ldr     r0, =minimal_running
    ldr     r1, [r0]
    ldr     r2, =minimal_saved_sp
    mov     r3, sp
    str     r3, [r2, r1, lsl #2]
    ldr     r3, =minimal_ready
    ldr     r3, [r3]
    clz     r1, r3
    str     r1, [r0]
    ldr     r3, [r2, r1, lsl #2]
    mov     sp, r3
    pop     {r4-r11, lr}
    tst     lr, #0x10
    it      eq
    vpopeq  {s16-s31}
    bx      lr
    .ltorg
    .size PendSV_Handler, . - PendSV_Handler

/* void SysTick_Handler(void): counts the millisecond and requests a switch. */
    .global SysTick_Handler
    .type SysTick_Handler, %function
    .thumb_func
SysTick_Handler:
    ldr     r0, =minimal_ticks
    ldr     r1, [r0]
    adds    r1, r1, #1
    str     r1, [r0]
    ldr     r0, =0xE000ED04     /* ICSR */
    mov     r1, #0x10000000     /* PENDSVSET */
    str     r1, [r0]
    bx      lr
    .ltorg
    .size SysTick_Handler, . - SysTick_Handler
