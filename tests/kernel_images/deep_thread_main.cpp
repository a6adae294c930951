// A program whose thread fills most of its stack with one local table: the
// stack headroom check of the chip image must refuse it, naming the thread.
#include <cstdint>

#include "zolka.h"

namespace {

volatile uint32_t total;

void fill_and_sum(uint32_t seed)
{
    // 880 bytes, beside the frames and handlers: past 90 % of a 1 KB stack.
    volatile uint32_t table[220];
    for (uint32_t i = 0; i < 220; ++i) table[i] = seed + i;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 220; ++i) sum += table[i];
    total = sum;
}

void deep_thread()
{
    for (uint32_t seed = 0;; ++seed) {
        fill_and_sum(seed);
        sleep(10);
    }
}

void idle()
{
    for (;;) {
    }
}

} // namespace

int main(void)
{
    ZOLKA_Init();
    ZOLKA_AddThread(&deep_thread, 1, 0, "deep");
    ZOLKA_AddThread(&idle, 254, 0, "idle");
    ZOLKA_Launch();
    return 0;
}
