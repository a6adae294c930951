/* Memory map of the MSP432P401R for the firmware images: 256 KB of main flash
 * at 0x00000000 and 64 KB of SRAM at 0x20000000 (its data-bus alias).
 *
 * Flash holds the vector table first (the core reads the initial stack pointer
 * and the reset vector from address 0), then code, read-only data, the
 * constructor tables and the initial values of .data. SRAM holds .data, .bss
 * and, at its very top, the start-up stack that main runs on until the kernel
 * launches its first thread. There is no heap.
 *
 * The reset handler copies .data from __etext to __data_start__.. __data_end__
 * and clears __bss_start__.. __bss_end__.
 */
MEMORY
{
    FLASH (rx)  : ORIGIN = 0x00000000, LENGTH = 256K
    SRAM  (rwx) : ORIGIN = 0x20000000, LENGTH = 64K
}

ENTRY(Reset_Handler)

/* Stack for the reset handler, main and any exception taken before the first
 * thread runs; once threads run, handlers use the interrupted thread's stack. */
__stack_size__ = 2K;

SECTIONS
{
    .isr_vector ORIGIN(FLASH) :
    {
        KEEP(*(.isr_vector))
    } > FLASH

    .text :
    {
        . = ALIGN(4);
        *(.text .text.* .gnu.linkonce.t.*)
        *(.glue_7 .glue_7t .vfp11_veneer .v4_bx)
        KEEP(*(.init))
        KEEP(*(.fini))
        . = ALIGN(4);
    } > FLASH

    .rodata :
    {
        . = ALIGN(4);
        *(.rodata .rodata.* .gnu.linkonce.r.*)
        . = ALIGN(4);
    } > FLASH

    .ARM.extab :
    {
        *(.ARM.extab* .gnu.linkonce.armextab.*)
    } > FLASH

    .ARM.exidx :
    {
        __exidx_start = .;
        *(.ARM.exidx* .gnu.linkonce.armexidx.*)
        __exidx_end = .;
    } > FLASH

    .preinit_array :
    {
        . = ALIGN(4);
        __preinit_array_start = .;
        KEEP(*(.preinit_array))
        __preinit_array_end = .;
    } > FLASH

    .init_array :
    {
        . = ALIGN(4);
        __init_array_start = .;
        KEEP(*(SORT(.init_array.*)))
        KEEP(*(.init_array))
        __init_array_end = .;
    } > FLASH

    .fini_array :
    {
        . = ALIGN(4);
        __fini_array_start = .;
        KEEP(*(SORT(.fini_array.*)))
        KEEP(*(.fini_array))
        __fini_array_end = .;
        . = ALIGN(4);
    } > FLASH

    /* Initial values of .data, copied to SRAM by the reset handler. */
    __etext = .;

    .data : AT(__etext)
    {
        . = ALIGN(4);
        __data_start__ = .;
        *(.data .data.* .gnu.linkonce.d.*)
        . = ALIGN(4);
        __data_end__ = .;
    } > SRAM

    .bss (NOLOAD) :
    {
        . = ALIGN(4);
        __bss_start__ = .;
        *(.bss .bss.* .gnu.linkonce.b.*)
        *(COMMON)
        . = ALIGN(4);
        __bss_end__ = .;
    } > SRAM

    /* The start-up stack occupies the top of SRAM; the stack pointer starts
     * at its end, which is 8-byte aligned as the procedure call standard wants. */
    .stack (ORIGIN(SRAM) + LENGTH(SRAM) - __stack_size__) (NOLOAD) :
    {
        __StackLimit = .;
        . += __stack_size__;
        __StackTop = .;
    } > SRAM

    /* newlib looks for this symbol; the images have no heap. */
    end = __bss_end__;
    PROVIDE(__end__ = end);

    /DISCARD/ :
    {
        *(.ARM.attributes.discard)
    }

    .ARM.attributes 0 : { *(.ARM.attributes) }
}

ASSERT(__etext + (__data_end__ - __data_start__) <= ORIGIN(FLASH) + LENGTH(FLASH),
       "code, constants and initial data do not fit in the 256 KB of flash")
ASSERT(__bss_end__ <= __StackLimit,
       "static data and the start-up stack do not fit in the 64 KB of SRAM")
ASSERT(__StackTop == ORIGIN(SRAM) + LENGTH(SRAM), "the start-up stack must end at the top of SRAM")
