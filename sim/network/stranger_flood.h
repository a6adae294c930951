// A stranger on the air: a sender beside the boards of a scenario, in the
// run's own network, that floods them with random datagrams from an address
// no board holds, as an adversary on the access point's network would.
//
// The scenario runner starts it once the boards are started (a scenario's
// `flood:`), so it always shares the boards' network, and ends it with them.
// It holds its address on the air's port as a board would, so its datagrams
// pass every test of the air and reach the boards' links, which must drop
// them. Each datagram is 0 to 2,000 random bytes; they go to the targets in
// turn, `per_second` of them each second of wall-clock time, without pause
// or in bursts (`on_ms` sending, then `off_ms` silent).
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sim::wifi {

constexpr uint32_t kMostFloodPerSecond = 1'000'000;
constexpr uint32_t kLongestFloodDatagram = 2000;

struct FloodPlan {
    uint32_t from = 0;            // network address the stranger holds
    std::vector<uint32_t> to;     // network addresses it floods, in turn
    uint32_t per_second = 0;      // datagrams per wall-clock second while sending
    uint32_t on_ms = 0;           // bursts: sending this long, then
    uint32_t off_ms = 0;          // silent this long (0: no pause)
    uint32_t seed = 1;            // the datagrams' lengths and bytes
};

// Why the stranger cannot hold `address` (`own`) or flood it in the
// program's network: the program has no Wi-Fi, the address is off the access
// point's network or is the access point's own, or (for its own) it is the
// host board's fixed address, which the host could then never take. Empty
// when it can.
std::string flood_address_refusal(uint32_t address, bool own);

// Starts the stranger in a child process of the caller. It sends until it is
// sent SIGTERM (or the caller ends), then prints on standard output how many
// datagrams it sent ("stranger flood: sent N datagrams from A.B.C.D") and
// ends. It counts its sends in the boards' shared table behind `lockstep_fd`
// (pacing.h; -1 for none). Returns the child's process id, or -1 when it
// could not start.
pid_t start_flood(const FloodPlan& plan, int lockstep_fd);

} // namespace sim::wifi
