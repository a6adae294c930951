// Benchmark program for the simulator's speed: four threads that only compute
// (at two priorities, so the tick keeps switching between them) and one that
// wakes every millisecond. Nothing here is checked; bench/sim_speed.sh runs it
// and reports board milliseconds simulated per host second.
#include <cstdint>

#include "zolka.h"

namespace {

uint32_t work[4];

template <int N>
void compute()
{
    uint32_t x = N + 1;
    for (;;) {
        x = x * 1664525u + 1013904223u;
        __atomic_store_n(&work[N], x, __ATOMIC_RELAXED);
    }
}

void ticker()
{
    for (;;) sleep(1);
}

} // namespace

int main(void)
{
    ZOLKA_Init();
    ZOLKA_AddThread(&compute<0>, 5, 0, "busy0");
    ZOLKA_AddThread(&compute<1>, 5, 0, "busy1");
    ZOLKA_AddThread(&compute<2>, 6, 0, "busy2");
    ZOLKA_AddThread(&compute<3>, 6, 0, "busy3");
    ZOLKA_AddThread(&ticker, 1, 0, "ticker");
    ZOLKA_Launch_Priority();
    return 0;
}
