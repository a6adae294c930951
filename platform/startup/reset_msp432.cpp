// The chip's reset entry: SystemInit, then the C and C++ run-time set-up the
// linker script describes (.data copied from flash, .bss cleared, static
// constructors run), then main. The same code starts the QEMU kernel test,
// which is linked with the same memory map.
#include <cstdint>

#include "vector_table.h"

// Symbols defined by msp432p401r.ld.
extern "C" {
extern uint32_t __etext;
extern uint32_t __data_start__;
extern uint32_t __data_end__;
extern uint32_t __bss_start__;
extern uint32_t __bss_end__;
using StaticConstructor = void (*)(void);
extern const StaticConstructor __preinit_array_start[];
extern const StaticConstructor __preinit_array_end[];
extern const StaticConstructor __init_array_start[];
extern const StaticConstructor __init_array_end[];
}

int main();

namespace {

// Word loops written out so that nothing here depends on library code or on
// initialised data before the copy is done.
__attribute__((always_inline)) inline void copy_words(const uint32_t* from, uint32_t* to, uint32_t* end)
{
    while (to < end) {
        *to++ = *from++;
    }
}

__attribute__((always_inline)) inline void clear_words(uint32_t* to, uint32_t* end)
{
    while (to < end) {
        *to++ = 0;
    }
}

} // namespace

extern "C" __attribute__((optimize("no-tree-loop-distribute-patterns"))) void Reset_Handler(void)
{
    SystemInit();
    copy_words(&__etext, &__data_start__, &__data_end__);
    clear_words(&__bss_start__, &__bss_end__);
    for (const StaticConstructor* c = __preinit_array_start; c < __preinit_array_end; ++c) {
        (*c)();
    }
    for (const StaticConstructor* c = __init_array_start; c < __init_array_end; ++c) {
        (*c)();
    }
    (void)main();
    // main of a kernel program does not return; one that does stops here.
    for (;;) {
    }
}
