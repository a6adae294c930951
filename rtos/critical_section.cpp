// Critical sections: the interrupt mask saved and restored, so sections nest.
#include "kernel_internal.h"

// Masks interrupts and returns the previous mask (0 or 1).
// Called from: threads, handlers and main.
int32_t StartCriticalSection(void)
{
    return zolka::lock_kernel();
}

// Writes back the mask StartCriticalSection returned: an inner section leaves
// interrupts masked when the outer one had masked them.
// Called from: threads, handlers and main.
void EndCriticalSection(int32_t state)
{
    zolka::unlock_kernel(state);
}
