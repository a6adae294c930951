// Pacing: keeps virtual time from running ahead of the wall clock, for runs a
// person watches or boards that talk to each other in real time.
#pragma once
#include <cstdint>

namespace sim {

void pace_to_wall_clock(bool enabled);
// Board milliseconds per wall-clock millisecond while paced (default 1).
void set_pacing_speed(double speed);

// Boards of one scenario keep step: each board publishes its board time in a
// table the scenario runner shares with them all, and a board that is more
// than a few board milliseconds ahead of the slowest one waits for it. On a
// loaded host the boards then slow down together instead of drifting apart
// (a board that fell behind its peer would miss the peer's board-time limits).
struct Lockstep;
// The runner's side: a table for `boards` boards, inherited by the processes
// it starts; the descriptor to hand them, or -1.
int create_lockstep(uint32_t boards);
// A board's side: takes its place `slot` in the table behind `fd`; false when
// the table cannot be mapped.
bool join_lockstep(int fd, uint32_t slot);
// The time a board keeps step by: its board time, counted on from where it
// was when a chip reset restarted it (`set_lockstep_start`), so that its
// peers, which ran on, do not wait for it to live the same time again.
uint64_t lockstep_now_ns();
void set_lockstep_start(uint64_t ns);

} // namespace sim
