// Critical sections: the interrupt mask saved and restored, so sections nest.
#include "kernel_internal.h"

// The previous mask is 0 or 1.
int32_t StartCriticalSection(void)
{
    return zolka::lock_kernel();
}

// Writing back the mask StartCriticalSection returned lets sections nest: an
// inner section leaves interrupts masked when the outer one had masked them.
void EndCriticalSection(int32_t state)
{
    zolka::unlock_kernel(state);
}
