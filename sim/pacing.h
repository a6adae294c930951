// Pacing: keeps virtual time from running ahead of the wall clock, for runs a
// person watches or boards that talk to each other in real time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace sim {

void pace_to_wall_clock(bool enabled);
// Board milliseconds per wall-clock millisecond while paced (default 1).
void set_pacing_speed(double speed);
// A chip reset restarts the process. A paced board goes on with the pace it
// had: pace_due_ns() is when its present board time was due (nanoseconds of
// the host's monotonic clock; nothing when not paced), which the restarted
// process takes, before it starts pacing, as the time its board time 0 is due.
std::optional<uint64_t> pace_due_ns();
void continue_pace_from(uint64_t due_ns);
// How a paced board has kept its pace: the board time it lived and the wall
// time that took, both from its first check of its pace (its clock's first
// board millisecond: the process's set-up before is left out, as is the
// wait for peers that started later), and the wall
// time it fell behind by more than it may make up and gave up since. Nothing
// when the board is not paced.
struct PaceRecord {
    double speed = 1.0;
    uint64_t board_ns = 0;
    uint64_t wall_ns = 0;
    uint64_t given_up_ns = 0;
};
std::optional<PaceRecord> pace_record();

// Boards of one scenario keep step: each board publishes its board time in a
// table the scenario runner shares with them all, and a board that is more
// than a few board milliseconds ahead of the slowest one waits for it. On a
// loaded host the boards then slow down together instead of drifting apart
// (a board that fell behind its peer would miss the peer's board-time limits).
// Paced boards of a table with the same pace keep one schedule, which starts
// when the last of them started: a board restarted by a chip reset makes up
// for the restart by that schedule rather than its own, and a board that
// falls behind by more than it may make up moves it on for them all.
// The table also holds an area for the simulated air between the boards
// (network/run_air.h), which carries their datagrams by board time.
struct Lockstep;
// The most boards one table keeps in step (and carries the air between): the
// runner refuses a scenario of more, whose boards could not keep step.
constexpr uint32_t kMostBoardsInStep = 16;
// The runner's side: a table for `boards` boards with `area_bytes` for the
// air, inherited by the processes it starts; the descriptor to hand them, or -1.
int create_lockstep(uint32_t boards, size_t area_bytes);
// A board's side: takes its place `slot` in the table behind `fd`; false when
// the table cannot be mapped.
bool join_lockstep(int fd, uint32_t slot);
// The time a board keeps step by: its board time, counted on from where it
// was when a chip reset restarted it (`set_lockstep_start`), so that its
// peers, which ran on, do not wait for it to live the same time again.
uint64_t lockstep_now_ns();
uint64_t lockstep_start_ns();
void set_lockstep_start(uint64_t ns);

// For the air: the table as this board sees it (nothing outside a run of
// several boards).
constexpr uint64_t kBoardGone = UINT64_MAX;   // the time of a board that has stopped
struct LockstepPlace {
    uint32_t boards = 0;
    uint32_t slot = 0;
    void* area = nullptr;   // the air's area, zeroed by the runner
};
const LockstepPlace* lockstep_place();
// The time board `slot` last published. A board publishes once a board
// millisecond, after all it did before that time: whatever it did up to a
// time before the one published is done and visible to the other boards.
uint64_t lockstep_published_ns(uint32_t slot);
// While keeping step a board's published time is never more than this behind
// the board time of another board.
constexpr uint64_t kLockstepLagNs = 4'000'000;
// Waits, the board's clock standing still, until `ready` holds; the chore
// runs meanwhile (and once a board millisecond), so a board that waits still
// takes in what its peers send it.
void wait_for_peers(const std::function<bool()>& ready);
// Wakes the boards that wait for their peers, after a change of the table
// they may be waiting for other than a published time.
void lockstep_wake();
void set_lockstep_chore(void (*chore)());

// Datagrams on the loopback air (network/loopback_air.h) within a run that
// shares a table: each process of the run (its boards, the stranger the
// runner starts beside them) counts every datagram it sends there, so a board
// need not ask its socket for datagrams while the count stands still.
// The stranger's side: counts its sends in the table behind `fd`.
bool count_loopback_sends_in(int fd);
// After each send on the loopback air (nothing outside a run with a table).
void count_loopback_send();
void count_loopback_sends(uint32_t sends);
// The count so far, as a board of the run sees it; nothing outside such a run.
std::optional<uint32_t> loopback_sends();

} // namespace sim
