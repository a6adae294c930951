// A minimal program on one deliverable's kernel: links that build's kernel,
// board bring-up and start-up for the chip, so the size report shows what
// each kernel's tables and stacks take before any application is added.
#include "zolka.h"

namespace {

semaphore_t lock;
volatile uint32_t turns;

void worker()
{
    for (;;) {
        ZOLKA_WaitSemaphore(&lock);
        turns = turns + 1;
        ZOLKA_SignalSemaphore(&lock);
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
    ZOLKA_InitSemaphore(&lock, 1);
    ZOLKA_AddThread(&worker, 1, 0, "worker");
    ZOLKA_AddThread(&idle, 254, 0, "idle");
    ZOLKA_Launch();
    return 0;
}
