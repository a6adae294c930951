// The air between the boards of one run, by board time. Boards of a scenario
// of several boards keep step through a table the runner shares with them
// (pacing.h); this is the part of that table that carries their datagrams, so
// that what a board has received by a given board time never depends on how
// the host scheduled the processes:
//
// - a datagram one board sends to an address another board of the run holds
//   is written, with its sender's board time and its place in the sender's
//   sequence to that board, into a ring in the shared table (never onto the
//   loopback, so no stranger's flood can crowd it out); the receiver hands it
//   to its firmware at the send time plus the link's delay, in board time;
// - a board never looks at what has arrived at a board time T before every
//   other board has published a time past T - delay, so every datagram due by
//   T is in its rings by then (the delay is longer than the lockstep lets one
//   board lag behind another, so that wait is almost never felt);
// - addresses are taken in board-time order (board number breaks a tie), so
//   which client gets which address by DHCP is the same on every run, and a
//   board takes no datagram sent before it had held its address for a lag
//   (who sent what to an address that changed hands just then is the host's
//   scheduling, not the boards').
//
// Datagrams for anyone else, and everything from outside the run (a stranger,
// a flood), still go over the loopback air (loopback_air.h), as they arrive.
// Without a shared table (a board started by hand, ./run.sh's windows) every
// datagram goes over the loopback air.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace sim::wifi::run_air {

// Board time from a datagram's sending to its arrival on the other board.
constexpr uint64_t kLinkDelayNs = 5'000'000;
// A board takes only datagrams sent at least this long after it took its
// address: one sent earlier may have gone by the loopback air, to nobody.
constexpr uint64_t kHeardAfterNs = 5'000'000;

// The bytes of the table's area the air takes for `boards` boards.
size_t area_bytes(uint32_t boards);

// Whether this board is one of a run's boards that share a table.
bool active();
uint32_t own_slot();

// Sending at lockstep time `now_ns`: true when a board of the run holds `to`
// then, and the datagram went into its ring; false when it is for the loopback air.
bool send(uint64_t now_ns, uint32_t from, uint32_t to, const uint8_t* bytes, size_t length);

struct Arrival {
    uint64_t sent_ns = 0;   // the sender's lockstep time
    uint32_t sender = 0;    // the sender's board number
    uint64_t place = 0;     // its place in the sender's sequence to this board (from 0)
    uint32_t from = 0;      // the sender's network address
    uint32_t to = 0;        // the address it was sent to
    std::vector<uint8_t> bytes;
};
// Appends what the other boards have written for this one so far, each
// sender's datagrams in their order.
void take_in(std::vector<Arrival>& into);
// Whether every datagram due by lockstep time `now_ns` has been written (and
// is taken in by the next take_in): every other board has published a time
// after now_ns - kLinkDelayNs.
bool all_in_for(uint64_t now_ns);
// Waits until all_in_for(now_ns) holds.
void await_all_in_for(uint64_t now_ns);
// Whether `address` is (or was) a board of this run's: a datagram from it on
// the loopback air was sent as an address changed hands, and is lost.
bool board_address(uint32_t address);

// Takes one of `candidates` at lockstep time `now_ns`, in board-time order
// among the boards: waits until no board can still take one at or before
// `now_ns` ahead of this one, then offers `bind` each candidate no other
// board holds at `now_ns`, in order. Returns the address bound, or 0.
uint32_t take_address(uint64_t now_ns, const std::vector<uint32_t>& candidates,
                      const std::function<bool(uint32_t)>& bind);
// The board has given its address up (its socket closed) at `now_ns`.
void give_up_address(uint64_t now_ns);

} // namespace sim::wifi::run_air
