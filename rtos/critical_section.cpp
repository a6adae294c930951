// Critical sections: the interrupt mask saved and restored, so sections nest.
#include "cpu_core.h"
#include "zolka.h"

// Masks interrupts and returns the previous mask (0 or 1).
// Called from: threads, handlers and main.
int32_t StartCriticalSection(void)
{
    const uint32_t state = cpu_get_primask();
    cpu_disable_interrupts();
    return static_cast<int32_t>(state);
}

// Writes back the mask StartCriticalSection returned: an inner section leaves
// interrupts masked when the outer one had masked them.
// Called from: threads, handlers and main.
void EndCriticalSection(int32_t state)
{
    cpu_set_primask(static_cast<uint32_t>(state));
}
