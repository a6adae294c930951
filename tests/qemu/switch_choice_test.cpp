// The context switch of every kernel build, in its Cortex-M4 assembly, takes
// the thread the build's rule names. One program for every build, compiled
// with that build's settings folder (ZOLKA_QEMU_BUILD names it) as a checking
// build: the kernel checks its invariants after every change, and the switch
// hands each thread it is about to run to zolka_check_switch, which checks
// them again and compares the thread with the rule applied afresh (a walk
// round the ring as the rule is written) for the thread it leaves. A broken
// invariant or a wrong choice ends the run with "FAIL".
//
// The workload makes every kind of switch happen from every thread: workers
// of a few priorities, equals among them, pick their next step from a fixed
// pseudo-random sequence: yield, sleep a millisecond or three, signal another
// worker's token, wait on their own, kill themselves (the switch that follows
// starts from a thread no longer in the ring) or kill the next worker,
// whatever it is doing. A controller (the most urgent) wakes every
// millisecond, adds a new worker in the place of each one killed, hands a
// unit to each token with none free, so no worker waits for ever, and ends
// the run; an idle thread sits at the least urgent priority.
#include <array>
#include <cstdint>
#include <utility>

#include "board_mps2.h"
#include "kernel_internal.h"
#include "zolka.h"

namespace {

using namespace zolka_rules;

constexpr bool kRoundRobin = zolka::kBuild.priorities == Priorities::None;
constexpr bool kSleeps = zolka::kBuild.sleep != Sleep::None;
constexpr uint32_t kWorkers = zolka::kMaxLiveThreads - 2 < 6 ? zolka::kMaxLiveThreads - 2 : 6;
constexpr int32_t kWorkerRanks[6] = {3, 3, 5, 5, 5, 7};
constexpr uint32_t kRunMs = 400;
constexpr uint32_t kLeastSwitches = 1000;
constexpr uint32_t kLeastKills = 50;

semaphore_t tokens[kWorkers];
volatile uint32_t steps;
volatile uint32_t kills;
// Each worker's id, set by the worker when it starts; a worker is restarting
// from the controller's add until then.
volatile threadId_t ids[kWorkers];
volatile bool restarting[kWorkers];

// Ranks in the reference numbering (lower more urgent), as the build numbers them.
int32_t priority_of(int32_t rank)
{
    return zolka::kBuild.priorities == Priorities::HigherIsMoreUrgent ? 256 - rank : rank;
}

void add(void (*entry)(void), int32_t rank, const char* name)
{
    const sched_err_code_t result =
        kRoundRobin ? ZOLKA_AddThread(entry) : ZOLKA_AddThread(entry, priority_of(rank), name);
    if (result != NO_ERROR) {
        board_print("FAIL cannot add thread ");
        board_print(name);
        board_print("\n");
        board_exit(false);
    }
}

uint32_t next_random(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

void worker(uint32_t i)
{
    ids[i] = ZOLKA_GetThreadId();
    restarting[i] = false;
    uint32_t state = (0x9E3779B9u * (i + 1) + steps) | 1u;   // never 0, the one state xorshift keeps
    for (;;) {
        const uint32_t r = next_random(state);
        switch (r % 8) {
        case 0:
        case 1:
            if constexpr (kSleeps) sleep(1 + (r >> 8) % 3);
            break;
        case 2:
        case 3:
            ZOLKA_SignalSemaphore(&tokens[(i + 1 + (r >> 8) % kWorkers) % kWorkers]);
            break;
        case 4:
            ZOLKA_WaitSemaphore(&tokens[i]);
            break;
        case 5:
            if ((r >> 8) % 4 == 0) {
                kills = kills + 1;
                (void)ZOLKA_KillSelf();
            } else if ((r >> 8) % 4 == 1 && ZOLKA_KillThread(ids[(i + 1) % kWorkers]) == NO_ERROR) {
                kills = kills + 1;
            } else {
                StartContextSwitch();
            }
            break;
        default:
            StartContextSwitch();
            break;
        }
        steps = steps + 1;
    }
}

template <uint32_t I>
void worker_thread(void)
{
    worker(I);
}

template <uint32_t... I>
constexpr auto worker_entries(std::integer_sequence<uint32_t, I...>)
{
    return std::array<void (*)(void), sizeof...(I)>{&worker_thread<I>...};
}

void next_millisecond(void)
{
    if constexpr (kSleeps) {
        sleep(1);
    } else {
        const uint32_t now = SystemTime;
        while (volatile_read(SystemTime) == now) {
        }
    }
}

constexpr auto kEntries = worker_entries(std::make_integer_sequence<uint32_t, kWorkers>{});

void add_worker(uint32_t i)
{
    restarting[i] = true;
    add(kEntries[i], kWorkerRanks[i], "worker");
}

void controller(void)
{
    while (SystemTime < kRunMs) {
        next_millisecond();
        for (uint32_t i = 0; i < kWorkers; ++i) {
            if (!restarting[i] && zolka::live_thread(ids[i]) == nullptr) add_worker(i);
        }
        for (semaphore_t& token : tokens) {
            if (token <= 0) ZOLKA_SignalSemaphore(&token);
        }
    }
    board_print("switch choice on " ZOLKA_QEMU_BUILD_NAME ": ");
    board_print_uint(zolka_switches_checked);
    board_print(" switches took the rule's own thread, ");
    board_print_uint(steps);
    board_print(" worker steps, ");
    board_print_uint(kills);
    board_print(" kills\n");
    const bool enough = zolka_switches_checked >= kLeastSwitches && kills >= kLeastKills;
    board_print(enough ? "1 passed, 0 failed\n" : "FAIL too few switches or kills\n");
    board_exit(enough);
}

void idle(void)
{
    for (;;) {
    }
}

} // namespace

extern "C" void zolka_kernel_check_failed(const char* what)
{
    board_print("FAIL kernel invariant broken: ");
    board_print(what);
    board_print("\n");
    board_exit(false);
}

int main(void)
{
    ZOLKA_Init();
    add(controller, 1, "controller");
    for (uint32_t i = 0; i < kWorkers; ++i) add_worker(i);
    add(idle, 255, "idle");
    ZOLKA_Launch();
    board_print("FAIL launch returned\n");
    board_exit(false);
}
