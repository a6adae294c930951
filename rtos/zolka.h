// The ZOLKA kernel as the programs call it: the core (zolka_core.h) and the
// names each build's programs use beside it, every one a one-line call over
// the core. A build offers all of them; its programs call the ones their
// kernel is known by.
#pragma once
#include "zolka_core.h"

extern "C" {

// ---- Threads --------------------------------------------------------------------
// Called from: before launch and threads.
inline sched_err_code_t ZOLKA_AddThread__Def_Starvation(void (*entry)(void), int32_t priority, const char* name)
{
    return ZOLKA_AddThread(entry, priority, 100, name);
}
// Lumetrail's and Rallyon's name for sleep. Called from: threads only.
inline void OS_Sleep(uint32_t durationMS) { zolka_sleep(durationMS); }
// Requests a context switch; Inkrelay's idle thread calls it in its loop.
// Called from: threads.
inline void ZOLKA_Yield(void) { StartContextSwitch(); }

// ---- Killing every other thread ------------------------------------------------------
// Each marks every other live thread dead inside one critical section and
// leaves the caller alone in the ring as its head. Called from: threads.
//
// Every build: no result.
inline void ZOLKA_KillAllOthers(void) { (void)zolka::kill_all_but(ZOLKA_GetThreadId(), -1, NO_ERROR); }
// Fusegrid and golf: ONE_THREAD_LEFT when the caller is already alone.
inline sched_ErrCode_t ZOLKA_KillAllOtherThreads(void)
{
    return zolka::kill_all_but(ZOLKA_GetThreadId(), -1, ONE_THREAD_LEFT);
}
// Lumetrail: CANNOT_KILL_LAST_THREAD when the caller is already alone.
inline sched_err_code_t ZOLKA_KillAllThreads(void)
{
    return zolka::kill_all_but(ZOLKA_GetThreadId(), -1, CANNOT_KILL_LAST_THREAD);
}
// chess's name for ZOLKA_KillAllThreads.
inline sched_err_code_t ZOLKA_KillAll(void) { return ZOLKA_KillAllThreads(); }
// Inkrelay's name for ZOLKA_KillAllOthers.
inline void ZOLKA_KillOthers(void) { ZOLKA_KillAllOthers(); }
// Rallyon: kills every live thread whose id differs from id and whose
// priority is not 1 (the idle thread's), wherever their slots are.
inline void KillAll(threadId_t id)
{
    constexpr int32_t kIdlePriority = 1;
    (void)zolka::kill_all_but(id, kIdlePriority, NO_ERROR);
}

// ---- Thread ids and single kills --------------------------------------------------
// Inkrelay: the control block of the live thread with this id, or null.
// Called from: threads and handlers.
inline tcb_t* ZOLKA_GetThread(threadId_t id) { return zolka::live_thread(id); }
// Rallyon's names (and the Tiltbox module's). Called from: threads; the id
// also from handlers.
inline sched_err_code_t KillThread(threadId_t id) { return ZOLKA_KillThread(id); }
inline sched_err_code_t KillSelf(void) { return ZOLKA_KillSelf(); }
inline threadId_t GetThreadId(void) { return ZOLKA_GetThreadId(); }

// ---- Periodic and interrupt events ------------------------------------------------
// Adds a handler that the tick calls every period ms (at least 1).
// Called from: before launch and threads.
inline sched_err_code_t ZOLKA_AddPeriodicEvent(void (*handler)(void), uint32_t period)
{
    return zolka::add_periodic_event(handler, period, period);
}
// Lumetrail: the same, with the first run offset ms later.
// Called from: before launch and threads.
inline sched_err_code_t ZOLKA_AddPeriodicThread(void (*handler)(void), uint32_t period, uint32_t offset)
{
    return zolka::add_periodic_event(handler, period, period + offset);
}
// Installs a device interrupt handler with its priority (0..6) and enables
// its line; any line 0..40. Called from: before launch and threads.
inline sched_err_code_t ZOLKA_AddAperiodicEvent_Priority(void (*handler)(void), uint32_t priority, int32_t IRQn)
{
    constexpr zolka_rules::InterruptEventRange kAllDeviceLines = {
        0, static_cast<int32_t>(zolka::kIrqMax), zolka::kLowestInterruptPriority - 1, IRQn_INVALID,
        HWI_PRIORITY_INVALID};
    return zolka::install_interrupt_event(handler, priority, IRQn, kAllDeviceLines);
}
// Fusegrid, chess and Rallyon: the same with the build's own ranges of lines
// and priorities and its own refusal results. Called from: before launch and threads.
inline sched_err_code_t ZOLKA_AddAPeriodicEvent(void (*handler)(void), uint32_t priority, int32_t IRQn)
{
    return zolka::install_interrupt_event(handler, priority, IRQn, zolka::kBuild.interrupt_events);
}

} // extern "C"

// The forms of ZOLKA_AddThread most builds' applications call: without a
// starvation age, and (round-robin builds) without priority or name.
// Called from: before launch and threads.
inline sched_err_code_t ZOLKA_AddThread(void (*entry)(void), int32_t priority, const char* name)
{
    return ZOLKA_AddThread(entry, priority, 0, name);
}
inline sched_err_code_t ZOLKA_AddThread(void (*entry)(void)) { return ZOLKA_AddThread(entry, 0, 0, ""); }

// The whole body of a program's idle thread: it never sleeps or blocks, so a
// thread is always ready; in the builds whose idle thread yields, every turn
// requests a switch. Called from: threads; never returns.
[[noreturn]] inline void ZOLKA_Idle(void)
{
    for (;;) {
        if constexpr (zolka::kBuild.idle_yields) {
            ZOLKA_Yield();
        }
    }
}
