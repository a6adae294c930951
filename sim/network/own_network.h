// A network of its own for a run the scenario runner starts: the runner takes
// it before it starts its boards, and every process it starts (each board, and
// whatever a board or the runner starts) inherits it, so runs side by side
// never meet on the loopback nor hold each other's addresses.
//
// Where the machine allows, the runner enters a network namespace of its own
// (an unprivileged user namespace with its own loopback, brought up here);
// otherwise it takes a lane of the machine's loopback, held by a lock file
// in a folder of the user's own, as scripts/own_network.sh takes one, for as
// long as the runner and its boards live. A lock or folder there that could
// have been planted (a link, another user's folder, one others may write to)
// is refused with the reason. ZOLKA_NETWORK then names the
// network for the boards. A run that already has one (ZOLKA_NETWORK set, as
// under scripts/own_network.sh) keeps it. ZOLKA_NETWORK_MODE (auto,
// namespace or lane) chooses as it does for the script; a display reached
// over TCP, which a namespace cannot reach, takes a lane.
#pragma once
#include <optional>
#include <string>

namespace sim::wifi {

struct OwnNetwork {
    std::string description;   // which network the run got, for the runner to say
    std::string refusal;       // set when the run cannot have one (a bad ZOLKA_NETWORK_MODE)
};

OwnNetwork take_own_network();

} // namespace sim::wifi
