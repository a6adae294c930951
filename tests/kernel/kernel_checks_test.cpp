// The kernel's invariant checks (a checking build: this test program is one)
// catch faults planted in its state the way a faulty kernel change would leave
// it, by the invariant's name. A thread plants the fault with interrupts
// masked, then yields: the switch checks every invariant before it takes the
// thread it chose.
#include <gtest/gtest.h>

#include "kernel_harness.h"
#include "kernel_internal.h"
#include "sim_log.h"

using namespace kernel_test;

namespace {

semaphore_t never;

void waiter()
{
    ZOLKA_WaitSemaphore(&never);
}

void short_napper()
{
    for (;;) zolka_sleep(7);
}

void long_napper()
{
    for (;;) zolka_sleep(11);
}

// A wake-up that clears the waiter's blocked field and nothing else.
void wake_without_the_ready_mask()
{
    thread_named("W")->blocked = nullptr;
}

// One that readies the waiter and takes it off the semaphore's waiters, but
// does not make the switch's choice again: W, more urgent than the planter,
// would not run.
void wake_without_a_new_choice()
{
    tcb_t* const w = thread_named("W");
    zolka::waiters_entry(&never).threads &= ~w->ring_bit;
    w->blocked = nullptr;
    zolka::set_ready_bit(w);
}

// One that readies the waiter but leaves it among the semaphore's waiters, so
// a later signal could hand it a second unit.
void wake_leaving_a_waiter()
{
    tcb_t* const w = thread_named("W");
    w->blocked = nullptr;
    zolka::set_ready_bit(w);
    zolka::make_switch_choice();
}

// Two sleepers swapped on the list, so the tick would wake the later one first.
void sleepers_swapped()
{
    tcb_t* const first = zolka::sleepers;
    tcb_t* const second = first->sleep_next;
    first->sleep_next = second->sleep_next;
    second->sleep_next = first;
    zolka::sleepers = second;
}

// A priority changed without the ring being made again.
void priority_changed_behind_the_ring()
{
    thread_named("N")->priority = 1;
}

struct PlantedFault {
    const char* name;
    void (*plant)();
    const char* caught_as;
};

const PlantedFault kFaults[] = {
    {"wake without the ready mask", &wake_without_the_ready_mask, "the ready mask agrees with the threads"},
    {"wake without a new choice", &wake_without_a_new_choice, "the choice made ahead is made from the ring as it is"},
    {"wake leaving a waiter", &wake_leaving_a_waiter, "each semaphore's waiters are threads blocked on it"},
    {"sleepers swapped", &sleepers_swapped, "sleepers in wake order"},
    {"priority behind the ring", &priority_changed_behind_the_ring,
     "the ring runs from the most urgent thread to the least"},
};

void (*planted)() = nullptr;

void planter()
{
    zolka_sleep(3);   // W blocked, N and M asleep
    const int32_t state = StartCriticalSection();
    planted();
    EndCriticalSection(state);
    StartContextSwitch();
    zolka_sleep(1);
    for (;;) zolka_sleep(100);
}

void run_with(void (*plant)())
{
    planted = plant;
    boot([] {
        ZOLKA_InitSemaphore(&never, 0);
        ZOLKA_AddThread(&waiter, 2, 0, "W");
        ZOLKA_AddThread(&planter, 5, 0, "P");
        ZOLKA_AddThread(&short_napper, 6, 0, "N");
        ZOLKA_AddThread(&long_napper, 6, 0, "M");
        ZOLKA_AddThread(&spin_forever, 255, 0, "IDLE");
    });
    sim::run_for_ms(30);
}

} // namespace

TEST(KernelChecks, APlantedFaultIsCaughtByName)
{
    for (const PlantedFault& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        EXPECT_EXIT(run_with(fault.plant), testing::ExitedWithCode(sim::kFatalExitStatus),
                    std::string("kernel invariant broken: ") + fault.caught_as);
    }
}

TEST(KernelChecks, TheSameRunWithoutAFaultGoesOn)
{
    run_with([] {});
    EXPECT_EQ(zolka::broken_invariant(), nullptr);
    EXPECT_EQ(thread_named("W")->blocked, &never);
}
