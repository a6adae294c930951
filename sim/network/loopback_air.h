// The air between simulated boards: each board is one process, and the access
// point's network maps onto loopback. The address a.b.c.d of the network is
// the loopback address 127.b.c.d, so a board that holds an address binds
// 127.b.c.d on UDP port 5001 and its datagrams carry it as their sender.
// Binding is also how boards in separate processes keep their addresses
// distinct: an address another board holds cannot be bound again.
//
// Each run (a test, ./run.sh, a scenario) has a network of its own, so runs
// side by side never meet: the scenario runner (own_network.h) or
// scripts/own_network.sh starts it in a network namespace, whose loopback is
// the run's alone, or, where namespaces are not allowed, in a lane of the
// machine's loopback: lane N carries the air on loopback port 5001 + N. They
// tell the simulator in ZOLKA_NETWORK ("namespace" or "lane N"); a board
// started by hand without either shares the machine's loopback on port 5001.
// The firmware sees port 5001 and its own addresses either way.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim::wifi {

constexpr uint16_t kAirPort = 5001;
constexpr uint16_t kLanes = 999;

struct RunNetwork {
    uint16_t air_port = kAirPort;   // the loopback port that carries the air's port 5001
    std::string description;        // for the log
};
// The network ZOLKA_NETWORK names (nullptr: unset); nothing for a value that
// names none.
std::optional<RunNetwork> run_network_named(const char* setting);
// Why a ZOLKA_NETWORK value names no network, in one line.
std::string no_such_network(const char* setting);
// This run's network, read once from ZOLKA_NETWORK; a value that names no
// network ends the run with a message.
const RunNetwork& run_network();

// a.b.c.d -> 127.b.c.d (both first octet most significant).
constexpr uint32_t loopback_of(uint32_t network_address) { return 0x7F000000u | (network_address & 0x00FFFFFFu); }
// 127.b.c.d -> a.b.c.d, with the first octet of the board's own network.
constexpr uint32_t network_of(uint32_t loopback_address, uint32_t own_network_address)
{
    return (own_network_address & 0xFF000000u) | (loopback_address & 0x00FFFFFFu);
}
std::string dotted(uint32_t address);

struct Datagram {
    uint32_t from = 0;          // sender's loopback address
    uint16_t from_port = 0;     // sender's port as the boards see it: 5001 when it sent from this run's air
    std::vector<uint8_t> bytes;
};

class LoopbackAir {
public:
    LoopbackAir() = default;
    ~LoopbackAir();
    LoopbackAir(const LoopbackAir&) = delete;
    LoopbackAir& operator=(const LoopbackAir&) = delete;

    // Takes the network address: binds its loopback address on port 5001.
    // False when another board holds it.
    bool hold(uint32_t network_address);
    void release();
    bool holding() const { return fd_ >= 0; }
    uint32_t address() const { return address_; }

    bool send(uint32_t to_network_address, uint16_t port, const uint8_t* bytes, size_t length);
    // Several datagrams to port 5001 in one call (a stranger's flood): the
    // number the socket took, in order.
    struct Outgoing {
        uint32_t to_network_address = 0;
        const uint8_t* bytes = nullptr;
        size_t length = 0;
    };
    size_t send_to_air(const std::vector<Outgoing>& datagrams);
    // One datagram that has arrived, without waiting. False when none.
    bool receive(Datagram& out);

private:
    int fd_ = -1;
    uint32_t address_ = 0;
};

} // namespace sim::wifi
