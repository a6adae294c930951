#include "pacing.h"

#include <sys/mman.h>
#include <linux/futex.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <array>
#include <bit>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <thread>

#include "stall_detector.h"
#include "virtual_cpu.h"

namespace sim {
namespace {

constexpr uint64_t kCheckEveryNs = 1000000;  // once a virtual millisecond
// A paced board sleeps once it has run to the end of a step of this much wall
// time, so it runs at most about this far ahead of the wall clock.
constexpr uint64_t kSleepGridNs = 2000000;
constexpr uint64_t kMostBehindNs = 5000000;  // wall time a board may fall behind and make up
// The same for a board that keeps step with the other boards of a scenario.
// Their datagrams travel by board time, so a board making up for lost wall
// time shortens no wait of theirs; and they all fall behind together while a
// peer restarts after a chip reset (a new process: about 15-25 wall ms) or
// the host is briefly busy, which they then make up instead of giving up.
constexpr uint64_t kMostBehindInStepNs = 100000000;

using Clock = std::chrono::steady_clock;
Clock::time_point wall_start;
uint64_t virtual_start_ns = 0;
// What pace_record() reports, counted from the board's first check of its
// pace, so that the process's set-up before its clock first ran is left out.
bool record_started = false;
Clock::time_point record_wall_start;
uint64_t record_board_start_ns = 0;
uint64_t given_up_ns = 0;
double speed = 1.0;
bool paced = false;
// A board restarted by a chip reset: the wall time (on Clock) its board time
// 0 was due, which its pace goes on from.
bool pace_continued = false;
uint64_t continued_due_ns = 0;

constexpr uint32_t kMostBoards = kMostBoardsInStep;
constexpr uint64_t kMostAheadNs = 3000000;   // board time a board may run ahead of the slowest
constexpr uint64_t kGone = kBoardGone;       // a board that has stopped holds nobody back
static_assert(kMostAheadNs + kCheckEveryNs <= kLockstepLagNs, "a board checks its step once a board millisecond");

struct SharedTable {
    std::atomic<uint32_t> boards;
    std::array<std::atomic<uint64_t>, kMostBoards> board_ns;
    // A board waiting for its peers sleeps on `progress` (a futex shared
    // between the processes), counts itself in `waiting` and says in
    // `wake_at_ns` the published time it waits for (0: any change of the
    // table); a board that publishes a time some waiter waits for, or changes
    // the table otherwise while anyone waits, moves `progress` on and wakes them.
    std::atomic<uint32_t> waiting;
    std::atomic<uint32_t> progress;
    std::array<std::atomic<uint64_t>, kMostBoards> wake_at_ns;
    // Datagrams the run's processes have put on the loopback air.
    std::atomic<uint32_t> loopback_sends;
    // The boards' common schedule: their lockstep time 0 was due at the
    // wall time (the host's monotonic clock, in ns) `schedule_start_ns` plus
    // `schedule_given_up_ns`, at the pace `schedule_speed` (board ms per wall
    // ms, as the bits of a double). kNoSchedule, 0 and 0 until the first
    // paced board checks its pace.
    std::atomic<int64_t> schedule_start_ns;
    std::atomic<int64_t> schedule_given_up_ns;
    std::atomic<uint64_t> schedule_speed;
};
constexpr int64_t kNoSchedule = INT64_MIN;
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the table is shared between processes");
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "a futex is a plain 32-bit word");
// The air's area follows the table, on a cache line of its own.
constexpr size_t kAreaOffset = (sizeof(SharedTable) + 63) / 64 * 64;

SharedTable* lockstep = nullptr;
SharedTable* sends_table = nullptr;   // the table a board or the run's stranger counts its loopback sends in
uint32_t lockstep_slot = 0;
uint64_t start_ns = 0;
LockstepPlace place;
void (*chore)() = nullptr;

uint32_t* futex_word() { return reinterpret_cast<uint32_t*>(&lockstep->progress); }

void wake_waiters()
{
    lockstep->progress.fetch_add(1);
    syscall(SYS_futex, futex_word(), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

void publish(uint64_t ns)
{
    lockstep->board_ns[lockstep_slot].store(ns);
    if (lockstep->waiting.load() == 0) return;
    for (const auto& wake_at : lockstep->wake_at_ns) {
        if (wake_at.load() <= ns) {
            wake_waiters();
            return;
        }
    }
}

// Waits, as wait_for_peers(), woken only by a change of the table other than
// a published time or by a published time from `wake_at_ns` on.
void wait_until(uint64_t wake_at_ns, const std::function<bool()>& ready)
{
    if (ready()) return;
    stall_detector_excuse(true);
    std::atomic<uint64_t>& own_wake_at = lockstep->wake_at_ns[lockstep_slot];
    const uint64_t outer_wake_at = own_wake_at.load();
    own_wake_at.store(std::min(wake_at_ns, outer_wake_at));
    lockstep->waiting.fetch_add(1);
    for (;;) {
        const uint32_t seen = lockstep->progress.load();
        if (chore != nullptr) chore();
        if (ready()) break;
        // Woken when a peer publishes a time waited for or moves on in the
        // air; the time limit only bounds a lost wake-up.
        const timespec limit{0, 1000000};
        syscall(SYS_futex, futex_word(), FUTEX_WAIT, seen, &limit, nullptr, 0);
    }
    lockstep->waiting.fetch_sub(1);
    own_wake_at.store(outer_wake_at);
    stall_detector_excuse(false);
    // The board keeps its place against the wall clock: a wait shorter than
    // pace() lets a board make up is made up, a longer one is given up there.
}

uint64_t slowest_other()
{
    uint64_t slowest = kGone;
    const uint32_t boards = lockstep->boards.load();
    for (uint32_t i = 0; i < boards && i < kMostBoards; ++i) {
        if (i != lockstep_slot) slowest = std::min(slowest, lockstep->board_ns[i].load());
    }
    return slowest;
}

// Publishes this board's time and waits while it is too far ahead of the slowest board.
void keep_step()
{
    const uint64_t now = lockstep_now_ns();
    publish(now);
    if (chore != nullptr) chore();
    if (now <= kMostAheadNs) return;
    // Only a published time that lets it go on wakes it. (Waiting longer, for
    // the slowest to catch up with it, leaves a busy core's other work more of
    // the core while it sleeps: boards sharing a loaded core fell further behind.)
    const uint64_t wanted = now - kMostAheadNs;
    wait_until(wanted, [wanted] { return slowest_other() >= wanted; });
}

void leave_lockstep()
{
    if (lockstep != nullptr) publish(kGone);
}

// The board time lived since pacing started, in wall nanoseconds at the pace.
uint64_t paced_board_elapsed_ns() { return static_cast<uint64_t>((cpu_now_ns() - virtual_start_ns) / speed); }

int64_t clock_ns(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// Boards that keep step with the same pace share one schedule: each board's
// own would differ from the others' by its process's start-up and restarts,
// and a board behind its own schedule by more than its peers let it run
// ahead of them never made that up. The schedule starts when the last of the
// boards started (a board's set-up before its first check is not made up,
// and its peers wait for it meanwhile); a board restarted by a chip reset
// takes it and makes up its restart; a board that falls behind by more than
// it may make up moves it on for them all.
bool schedule_shared = false;
int64_t record_schedule_start_ns = 0;   // the schedule's start when the pace record began

// This board's lockstep time where its pacing started, in wall ns at the pace.
int64_t paced_start_ns() { return static_cast<int64_t>((start_ns + virtual_start_ns) / speed); }

void follow_schedule(int64_t start, int64_t given_up)
{
    wall_start = Clock::time_point(std::chrono::nanoseconds(start + given_up + paced_start_ns()));
}

void join_schedule()
{
    if (lockstep == nullptr) return;
    const uint64_t pace_bits = std::bit_cast<uint64_t>(speed);
    uint64_t set_for = 0;
    if (!lockstep->schedule_speed.compare_exchange_strong(set_for, pace_bits) && set_for != pace_bits) return;
    int64_t start = lockstep->schedule_start_ns.load();
    if (!pace_continued || start == kNoSchedule) {
        const int64_t own = clock_ns(wall_start) - lockstep->schedule_given_up_ns.load() - paced_start_ns();
        while (start < own && !lockstep->schedule_start_ns.compare_exchange_weak(start, own)) {
        }
    }
    schedule_shared = true;
}

void pace()
{
    int64_t given_up = 0;
    if (schedule_shared) {
        given_up = lockstep->schedule_given_up_ns.load();
        follow_schedule(lockstep->schedule_start_ns.load(), given_up);
    }
    const uint64_t virtual_elapsed = paced_board_elapsed_ns();
    const auto wall_elapsed_now = [] {
        const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - wall_start).count();
        return static_cast<uint64_t>(std::max<int64_t>(ns, 0));
    };
    uint64_t wall_elapsed = wall_elapsed_now();
    if (!record_started) {
        // The process's set-up before the board's first check is not made
        // up: its pace starts there. A board restarted by a chip reset goes
        // on with the pace it had (continue_pace_from), and makes up the
        // restart like any other time it fell behind.
        record_started = true;
        if (!pace_continued && wall_elapsed > virtual_elapsed) {
            wall_start += std::chrono::nanoseconds(wall_elapsed - virtual_elapsed);
            wall_elapsed = virtual_elapsed;
        }
        join_schedule();
        if (schedule_shared) {
            record_schedule_start_ns = lockstep->schedule_start_ns.load();
            given_up = lockstep->schedule_given_up_ns.load();
            follow_schedule(record_schedule_start_ns, given_up);
            wall_elapsed = wall_elapsed_now();
        }
        record_wall_start = wall_start + std::chrono::nanoseconds(virtual_elapsed);
        record_board_start_ns = cpu_now_ns();
    }
    const uint64_t most_behind = lockstep != nullptr ? kMostBehindInStepNs : kMostBehindNs;
    if (virtual_elapsed > wall_elapsed) {
        // A board ahead of the wall clock runs on to the end of the present
        // step of the pace's wall-clock grid, then sleeps until its board
        // time is due: one sleep a grid step instead of one a board
        // millisecond, and the boards of one schedule wake together.
        const uint64_t step_end = (wall_elapsed / kSleepGridNs + 1) * kSleepGridNs;
        if (virtual_elapsed >= step_end) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(virtual_elapsed - wall_elapsed));
        }
    } else if (wall_elapsed > virtual_elapsed + most_behind) {
        // A board that fell further behind (the host was busy) goes on from
        // here at the paced rate instead of racing to catch up: a sprint
        // would shorten its waits for the other boards. A shared schedule
        // moves on for them all, unless a peer moved it first.
        const uint64_t behind = wall_elapsed - virtual_elapsed;
        if (!schedule_shared || lockstep->schedule_given_up_ns.compare_exchange_strong(
                                    given_up, given_up + static_cast<int64_t>(behind))) {
            given_up_ns += behind;
            wall_start += std::chrono::nanoseconds(behind);
        }
    }
}

Timer& pacing_timer()
{
    static Timer timer([] {
        if (paced) pace();
        if (lockstep != nullptr) keep_step();
        pacing_timer().arm_in(cpu_cycles_for_ns(kCheckEveryNs));
    });
    return timer;
}

} // namespace

int create_lockstep(uint32_t boards, size_t area_bytes)
{
    if (boards > kMostBoards) return -1;
    const int fd = memfd_create("zolka-lockstep", 0);
    if (fd < 0) return -1;
    // A fresh file reads as zeros: the air's area starts zeroed.
    const size_t bytes = kAreaOffset + area_bytes;
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return -1;
    }
    void* table = mmap(nullptr, sizeof(SharedTable), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (table == MAP_FAILED) {
        close(fd);
        return -1;
    }
    auto* shared = static_cast<SharedTable*>(table);
    shared->boards.store(boards);
    for (auto& ns : shared->board_ns) ns.store(0);
    shared->waiting.store(0);
    shared->progress.store(0);
    for (auto& wake_at : shared->wake_at_ns) wake_at.store(kGone);
    shared->loopback_sends.store(0);
    shared->schedule_start_ns.store(kNoSchedule);
    shared->schedule_given_up_ns.store(0);
    shared->schedule_speed.store(0);
    munmap(table, sizeof(SharedTable));
    return fd;
}

bool join_lockstep(int fd, uint32_t slot)
{
    struct stat file {};
    if (fstat(fd, &file) != 0 || static_cast<size_t>(file.st_size) < kAreaOffset) return false;
    const size_t bytes = static_cast<size_t>(file.st_size);
    void* table = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (table == MAP_FAILED) return false;
    auto* shared = static_cast<SharedTable*>(table);
    const uint32_t boards = shared->boards.load();
    if (boards > kMostBoards || slot >= boards) {
        munmap(table, bytes);
        return false;
    }
    lockstep = shared;
    sends_table = shared;
    lockstep_slot = slot;
    place = LockstepPlace{boards, slot, static_cast<char*>(table) + kAreaOffset};
    std::atexit(&leave_lockstep);
    pacing_timer().arm_in(cpu_cycles_for_ns(kCheckEveryNs));
    return true;
}

uint64_t lockstep_now_ns() { return start_ns + cpu_now_ns(); }
uint64_t lockstep_start_ns() { return start_ns; }
void set_lockstep_start(uint64_t ns) { start_ns = ns; }

const LockstepPlace* lockstep_place() { return lockstep != nullptr ? &place : nullptr; }

uint64_t lockstep_published_ns(uint32_t slot) { return lockstep->board_ns[slot].load(); }

void lockstep_wake()
{
    if (lockstep->waiting.load() != 0) wake_waiters();
}

void wait_for_peers(const std::function<bool()>& ready) { wait_until(0, ready); }

bool count_loopback_sends_in(int fd)
{
    void* table = mmap(nullptr, sizeof(SharedTable), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (table == MAP_FAILED) return false;
    sends_table = static_cast<SharedTable*>(table);
    return true;
}

void count_loopback_send() { count_loopback_sends(1); }

void count_loopback_sends(uint32_t sends)
{
    if (sends_table != nullptr) sends_table->loopback_sends.fetch_add(sends, std::memory_order_release);
}

std::optional<uint32_t> loopback_sends()
{
    if (lockstep == nullptr) return std::nullopt;
    return lockstep->loopback_sends.load(std::memory_order_acquire);
}

void set_lockstep_chore(void (*new_chore)()) { chore = new_chore; }

void set_pacing_speed(double board_ms_per_wall_ms) { speed = board_ms_per_wall_ms; }

std::optional<uint64_t> pace_due_ns()
{
    if (!paced) return std::nullopt;
    return static_cast<uint64_t>(clock_ns(wall_start)) + paced_board_elapsed_ns();
}

void continue_pace_from(uint64_t due_ns)
{
    pace_continued = true;
    continued_due_ns = due_ns;
}

std::optional<PaceRecord> pace_record()
{
    if (!paced || !record_started) return std::nullopt;
    PaceRecord record;
    record.speed = speed;
    record.board_ns = cpu_now_ns() - record_board_start_ns;
    // A shared schedule that started later (a peer started after this board's
    // first check) moves the record's start with it.
    const Clock::time_point record_start =
        record_wall_start + std::chrono::nanoseconds(
                                schedule_shared ? lockstep->schedule_start_ns.load() - record_schedule_start_ns : 0);
    record.wall_ns = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - record_start).count());
    record.given_up_ns = given_up_ns;
    return record;
}

void pace_to_wall_clock(bool enabled)
{
    paced = enabled;
    if (!enabled) {
        if (lockstep == nullptr) pacing_timer().cancel();
        return;
    }
    // Paced boards sleep up to a step of the pace's grid (2 wall ms) at a
    // time: without the kernel's default slack (50 us a sleep) the sleeps end
    // when asked.
    prctl(PR_SET_TIMERSLACK, 1UL);
    virtual_start_ns = cpu_now_ns();
    wall_start = Clock::now();
    if (pace_continued) {
        // Board time 0 of this process was due at the continued time: taken
        // when that is within the last second, as a restart leaves it.
        const Clock::time_point due = Clock::time_point(std::chrono::nanoseconds(continued_due_ns)) +
                                      std::chrono::nanoseconds(static_cast<uint64_t>(virtual_start_ns / speed));
        if (due <= wall_start && wall_start - due <= std::chrono::seconds(1)) wall_start = due;
    }
    record_started = false;
    given_up_ns = 0;
    pacing_timer().arm_in(cpu_cycles_for_ns(kCheckEveryNs));
}

} // namespace sim
