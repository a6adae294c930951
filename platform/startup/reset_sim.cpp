// The simulator's reset entry: the host loader has already laid out the
// program's data and zeroed the rest, so reset only runs SystemInit and main.
#include "vector_table.h"

// A program's main, renamed by the build so it does not clash with the
// simulator's own; weak so that test programs, which start their own entry
// functions, link without one.
__attribute__((weak)) int zolka_firmware_main();

void Reset_Handler(void)
{
    SystemInit();
    if (zolka_firmware_main != nullptr) {
        zolka_firmware_main();
    }
    for (;;) {
    }
}
