// Runs the reference kernel on the simulated board for a test: main brings
// the board up, runs the test's set-up (semaphores, threads, events) and
// launches. Thread bodies are plain functions with state in globals, as on
// the chip.
#pragma once
#include <unistd.h>  // before the kernel's header: the kernel's sleep is zolka_sleep here

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BSP.h"
#include "harness.h"
#include "msp432_registers.h"
#include "vector_table.h"
#include "zolka.h"

namespace kernel_test {

inline std::function<void()> setup;
inline sched_err_code_t launch_result = NO_ERROR;
inline bool launch = true;
inline volatile bool initialised = false;

inline void firmware_main()
{
    SystemInit();
    ZOLKA_Init();
    initialised = true;
    if (setup) setup();
    if (launch) launch_result = ZOLKA_Launch_Priority();
}

// Brings the board up, runs `set_up` in main and launches the kernel. The
// bring-up (tens of milliseconds: the sensors' start-up delays) is run here,
// so that a test's own runs count from the end of ZOLKA_Init.
inline void boot(std::function<void()> set_up)
{
    setup = std::move(set_up);
    sim::power_on(&firmware_main);
    while (!initialised) sim::run_for_us(10);
}

// Runs main's set-up only; the kernel is not launched.
inline void boot_without_launch(std::function<void()> set_up)
{
    launch = false;
    boot(std::move(set_up));
}

inline std::string name_of(const tcb_t* t) { return std::string(t->name, strnlen(t->name, sizeof t->name)); }

// Names of the live threads walking the ring from head.
inline std::vector<std::string> ring_from_head()
{
    std::vector<std::string> names;
    const tcb_t* t = head;
    for (uint32_t i = 0; i < NumberOfThreads; ++i, t = t->next) names.push_back(name_of(t));
    return names;
}

inline tcb_t* thread_named(const std::string& name)
{
    for (tcb_t& t : threadControlBlocks) {
        if (t.alive && name_of(&t) == name) return &t;
    }
    return nullptr;
}

// A thread body that never sleeps or blocks.
inline void spin_forever()
{
    for (;;) {
    }
}

} // namespace kernel_test
