#include "network/wifi_processor.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>

#include "network/built_in_network.h"
#include "network/loopback_air.h"
#include "network/run_air.h"
#include "pacing.h"
#include "sim_log.h"
#include "virtual_cpu.h"

namespace sim::wifi {

// Programs without the Wi-Fi link have no network of their own.
__attribute__((weak)) const BuiltInNetwork* built_in_network() { return nullptr; }

namespace {

constexpr uint64_t kAccessPointUpNs = 10'000'000;
constexpr uint64_t kLoopbackReadEveryNs = 1'000'000;

struct Socket {
    bool open = false;
    bool bound = false;
    uint16_t port = 0;
    uint64_t timeout_ns = 0;
    bool non_blocking = false;
};

struct Queued {
    uint64_t due_ns;
    uint64_t order;
    uint32_t from;   // network address
    uint16_t from_port;
    std::vector<uint8_t> bytes;
};

// A datagram from a board of the run on its way, due at a lockstep time.
struct InFlight {
    uint64_t due_ns;
    uint32_t sender;
    uint64_t place;
    int copy;
    uint64_t sent_ns;
    uint32_t from;
    uint32_t to;
    std::vector<uint8_t> bytes;
};

struct PendingEvent {
    uint64_t due_ns;
    uint64_t order;
    Event event;
};

struct AccessPoint {
    bool exists = false;
    std::string name;
    std::string passphrase;
    uint32_t gateway = 0;
    uint32_t mask = 0;
    uint32_t dns = 0;
};

struct Processor {
    // Configuration
    std::optional<std::string> name_override;
    std::optional<std::string> passphrase_override;
    FaultInjector faults;
    int16_t role_at_power_on = kRoleStation;
    bool refuses_station = false;
    bool device_absent = false;
    // The part: its role and network settings survive a stop, as the part keeps them in its flash.
    bool started = false;
    int16_t role = kRoleStation;
    std::optional<int16_t> next_role;
    bool dhcp = true;
    Ipv4Config fixed{};
    bool joining = false;
    bool connected = false;
    std::string joined_name;
    LoopbackAir air;
    uint64_t held_since_ns = 0;   // lockstep time the board took its address
    uint32_t loopback_seen = 0;   // the run's count of loopback sends when the socket was last read
    uint64_t loopback_read_ns = 0;   // the board time it was last read
    std::vector<InFlight> in_flight;
    bool settling = false;
    bool leaves_air_at_exit = false;
    std::vector<PendingEvent> events;
    std::array<Socket, kMaxSockets> sockets{};
    std::vector<Queued> queue;
    std::vector<uint32_t> sender_filter;   // empty: every sender
    uint64_t order = 0;
    bool warned_off_network = false;
    // Observations
    std::vector<std::string> calls;
    uint64_t arrived = 0;
    uint64_t filtered = 0;
    uint64_t delivered = 0;
    uint64_t sent = 0;
    std::map<uint32_t, uint64_t> delivered_by_sender;
    std::map<uint32_t, uint64_t> sent_by_destination;
};

Processor& processor()
{
    static Processor p;
    return p;
}

AccessPoint access_point()
{
    const Processor& p = processor();
    AccessPoint ap;
    const BuiltInNetwork* network = built_in_network();
    if (network != nullptr) {
        ap.exists = true;
        ap.name = network->access_point_name;
        ap.passphrase = network->passphrase;
        ap.gateway = network->gateway;
        ap.mask = network->mask;
        ap.dns = network->dns;
    }
    if (p.name_override) ap.name = *p.name_override;
    if (p.passphrase_override) ap.passphrase = *p.passphrase_override;
    return ap;
}

void schedule(uint64_t due_ns, Event event)
{
    Processor& p = processor();
    p.events.push_back(PendingEvent{due_ns, p.order++, std::move(event)});
}

// Takes in what the run's other boards have sent this one (run_air.h): each
// datagram gets its faults and waits, in flight, for its due time.
void take_in_from_boards()
{
    Processor& p = processor();
    static std::vector<run_air::Arrival> arrivals;
    arrivals.clear();
    run_air::take_in(arrivals);
    for (run_air::Arrival& a : arrivals) {
        ++p.arrived;
        const FaultChoice choice = p.faults.choose_for(a.sender, a.place);
        if (choice.drop) continue;
        const uint64_t due = a.sent_ns + run_air::kLinkDelayNs + choice.delay_ns;
        for (int copy = choice.duplicate ? 1 : 0; copy >= 0; --copy) {
            p.in_flight.push_back(InFlight{due, a.sender, a.place, copy, a.sent_ns, a.from, a.to,
                                           copy == 0 ? std::move(a.bytes) : a.bytes});
        }
    }
}

// Whether the receive filter drops a datagram from `from` (and counts it).
bool filtered_out(uint32_t from)
{
    Processor& p = processor();
    if (p.sender_filter.empty() ||
        std::find(p.sender_filter.begin(), p.sender_filter.end(), from) != p.sender_filter.end()) {
        return false;
    }
    if (p.filtered++ == 0) {
        log("Wi-Fi: the receive filter dropped a stranger's datagram (from %s), and drops every other one",
            dotted(from).c_str());
    }
    return true;
}

bool air_socket_bound();

// Hands the datagrams from the run's boards due by now to the processor's
// receive buffers, in the order they fell due, as if each had arrived at its
// due time: the state they are judged by (the address held, a socket bound)
// only changes after a call to this, so it is the state of their due time.
void deliver_due()
{
    Processor& p = processor();
    const uint64_t now = lockstep_now_ns();
    const auto due_first = [](const InFlight& a, const InFlight& b) {
        return std::tie(a.due_ns, a.sender, a.place, a.copy) < std::tie(b.due_ns, b.sender, b.place, b.copy);
    };
    std::sort(p.in_flight.begin(), p.in_flight.end(), due_first);
    size_t taken = 0;
    for (; taken < p.in_flight.size() && p.in_flight[taken].due_ns <= now; ++taken) {
        InFlight& d = p.in_flight[taken];
        // Sent to the address the board holds, late enough to have come by the
        // run's air (not before the board was known to hold it), to a bound socket.
        const bool heard = p.air.holding() && d.to == p.air.address() &&
                           d.sent_ns >= p.held_since_ns + run_air::kHeardAfterNs && air_socket_bound();
        if (!heard || filtered_out(d.from) || p.queue.size() >= kReceiveQueueDatagrams) continue;
        p.queue.push_back(Queued{d.due_ns - lockstep_start_ns(), p.order++, d.from, kAirPort, std::move(d.bytes)});
    }
    p.in_flight.erase(p.in_flight.begin(), p.in_flight.begin() + static_cast<std::ptrdiff_t>(taken));
}

// Brings the datagrams from the run's boards up to now: waits until every
// datagram due by now has been sent, takes them in and delivers the due ones.
// Called before the board looks at what has arrived and before anything
// that decides whether a datagram is heard changes.
void settle()
{
    Processor& p = processor();
    if (!run_air::active() || p.settling) return;
    p.settling = true;
    run_air::await_all_in_for(lockstep_now_ns());
    take_in_from_boards();
    deliver_due();
    p.settling = false;
}

void leave_air_at_exit() { leave_air(); }

// The board gives its address up.
void release_address()
{
    Processor& p = processor();
    if (!p.air.holding()) return;
    p.air.release();
    run_air::give_up_address(lockstep_now_ns());
}

void drop_connection()
{
    Processor& p = processor();
    settle();
    p.joining = false;
    p.connected = false;
    release_address();
    p.queue.clear();
}

Socket* socket_at(int16_t sd)
{
    Processor& p = processor();
    if (sd < 0 || sd >= kMaxSockets || !p.sockets[static_cast<size_t>(sd)].open) return nullptr;
    return &p.sockets[static_cast<size_t>(sd)];
}

bool air_socket_bound()
{
    for (const Socket& s : processor().sockets) {
        if (s.open && s.bound && s.port == kAirPort) return true;
    }
    return false;
}

// Takes in every datagram that has reached the board's address. Datagrams
// for a port nobody listens on are lost, as on the air.
void pump(uint64_t now_ns)
{
    Processor& p = processor();
    settle();
    // In a run with a shared table nothing reaches the socket unless the
    // run's count of loopback sends has moved since it was last read; it is
    // still read once a board millisecond, for a datagram the host had not
    // yet handed over when its send was counted.
    const std::optional<uint32_t> loopback_sends = sim::loopback_sends();
    if (loopback_sends) {
        const bool read_lately = now_ns >= p.loopback_read_ns && now_ns < p.loopback_read_ns + kLoopbackReadEveryNs;
        if (*loopback_sends == p.loopback_seen && read_lately) return;
        p.loopback_seen = *loopback_sends;
        p.loopback_read_ns = now_ns;
    }
    Datagram d;
    while (p.air.receive(d)) {
        ++p.arrived;
        const uint32_t from = network_of(d.from, p.air.address());
        // A board of the run sends to the run's boards by the run's air; one
        // that came by the loopback was sent as the address changed hands.
        if (d.from_port == kAirPort && run_air::board_address(from)) continue;
        // The filter drops a stranger's datagram before anything else looks at
        // it: it draws no fault, so the faults the boards' own datagrams meet
        // are the ones they would meet without the stranger.
        if (filtered_out(from)) continue;
        const FaultChoice choice = p.faults.choose();
        if (choice.drop || !air_socket_bound()) continue;
        for (int copy = choice.duplicate ? 2 : 1; copy > 0; --copy) {
            if (p.queue.size() >= kReceiveQueueDatagrams) break;
            p.queue.push_back(Queued{now_ns + choice.delay_ns, p.order++, from, d.from_port, d.bytes});
        }
    }
}

std::vector<Queued>::iterator next_due(uint64_t now_ns)
{
    Processor& p = processor();
    auto best = p.queue.end();
    for (auto it = p.queue.begin(); it != p.queue.end(); ++it) {
        if (it->due_ns > now_ns) continue;
        if (best == p.queue.end() || it->due_ns < best->due_ns ||
            (it->due_ns == best->due_ns && it->order < best->order)) {
            best = it;
        }
    }
    return best;
}

// Holds the first of `candidates` that no other board holds: among the
// run's boards, in board-time order (run_air.h); otherwise the first the
// loopback lets it bind.
bool hold_one_of(const std::vector<uint32_t>& candidates)
{
    Processor& p = processor();
    if (!run_air::active()) {
        for (const uint32_t address : candidates) {
            if (p.air.hold(address)) return true;
        }
        return false;
    }
    settle();
    const uint64_t now = lockstep_now_ns();
    if (run_air::take_address(now, candidates, [&p](uint32_t address) { return p.air.hold(address); }) == 0) {
        return false;
    }
    p.held_since_ns = now;
    if (!p.leaves_air_at_exit) {
        p.leaves_air_at_exit = true;
        std::atexit(&leave_air_at_exit);
    }
    return true;
}

// The connection is up: the board takes its address.
void take_address(uint64_t now_ns)
{
    Processor& p = processor();
    const AccessPoint ap = access_point();
    if (p.dhcp) {
        const uint32_t network = ap.gateway & ap.mask;
        std::vector<uint32_t> range;
        for (uint32_t host = kDhcpFirstHost; host < kDhcpFirstHost + kDhcpHosts; ++host) range.push_back(network | host);
        if (hold_one_of(range)) {
            log("Wi-Fi: joined '%s', address %s by DHCP (loopback %s)", p.joined_name.c_str(),
                dotted(p.air.address()).c_str(), dotted(loopback_of(p.air.address())).c_str());
            schedule(now_ns + kDhcpNs, Event{Event::AddressAcquired, p.air.address(), ap.gateway, ap.dns, {}});
            return;
        }
        log("Wi-Fi: the access point has no free address left in its range: no address event");
        return;
    }
    if ((p.fixed.address & ap.mask) != (ap.gateway & ap.mask)) {
        log("Wi-Fi: the fixed address %s is not on the access point's network %s", dotted(p.fixed.address).c_str(),
            dotted(ap.gateway & ap.mask).c_str());
    }
    if (!hold_one_of({p.fixed.address})) {
        log("Wi-Fi: the fixed address %s is held by another board: no address event", dotted(p.fixed.address).c_str());
        return;
    }
    log("Wi-Fi: joined '%s', fixed address %s (loopback %s)", p.joined_name.c_str(), dotted(p.fixed.address).c_str(),
        dotted(loopback_of(p.fixed.address)).c_str());
    schedule(now_ns + kFixedAddressNs, Event{Event::AddressAcquired, p.fixed.address, p.fixed.gateway, p.fixed.dns, {}});
}

} // namespace

// ---- Configuration --------------------------------------------------------------------

void set_access_point_name(const std::string& name) { processor().name_override = name; }
void set_access_point_passphrase(const std::string& passphrase) { processor().passphrase_override = passphrase; }
void set_faults(const NetworkFaults& faults) { processor().faults.configure(faults); }
const NetworkFaults& faults() { return processor().faults.faults(); }
bool board_has_wifi() { return built_in_network() != nullptr; }
void set_role_at_power_on(int16_t role) { processor().role_at_power_on = role; }
void set_refuses_station_role(bool refuses) { processor().refuses_station = refuses; }
void set_device_absent(bool absent) { processor().device_absent = absent; }

// ---- Commands -------------------------------------------------------------------------

bool started() { return processor().started; }

int16_t start()
{
    Processor& p = processor();
    if (p.device_absent) return kNoDevice;
    if (p.started) return p.role;
    p.started = true;
    p.role = p.next_role.value_or(p.role_at_power_on);
    if (p.role == kRoleAccessPoint) {
        // As an access point the processor gives itself the network's
        // gateway address and says so.
        const uint32_t own = access_point().gateway;
        schedule(cpu_now_ns() + kAccessPointUpNs, Event{Event::AddressAcquired, own, 0, 0, {}});
    }
    return p.role;
}

int16_t stop()
{
    Processor& p = processor();
    drop_connection();
    p.started = false;
    p.events.clear();
    p.sockets = {};
    p.sender_filter.clear();
    return kOk;
}

int16_t set_mode(uint8_t role)
{
    Processor& p = processor();
    if (!p.started) return kNotStarted;
    if (role != kRoleStation && role != kRoleAccessPoint && role != kRolePeerToPeer) return kBadArgument;
    if (p.refuses_station && p.role == kRoleAccessPoint) return kOk;
    p.next_role = role;
    return kOk;
}

int16_t read_version(uint8_t* values, uint8_t length)
{
    if (!processor().started) return kNotStarted;
    // Chip id, firmware, PHY, network processor, ROM and host driver versions.
    static const uint8_t version[44] = {0x00, 0x00, 0x00, 0x04, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(values, version, std::min<size_t>(length, sizeof version));
    return kOk;
}

int16_t disconnect()
{
    Processor& p = processor();
    if (!p.started) return kNotStarted;
    if (!p.joining && !p.connected) return kAlreadyDisconnected;
    const bool was_connected = p.connected;
    drop_connection();
    if (was_connected) schedule(cpu_now_ns() + kDisconnectNs, Event{Event::Disconnected, 0, 0, 0, {}});
    return kOk;
}

int16_t configure_dhcp()
{
    Processor& p = processor();
    if (!p.started) return kNotStarted;
    p.dhcp = true;
    return kOk;
}

int16_t configure_fixed_address(const Ipv4Config& config)
{
    Processor& p = processor();
    if (!p.started) return kNotStarted;
    p.dhcp = false;
    p.fixed = config;
    return kOk;
}

int16_t connect(const std::string& name, uint8_t security_type, const std::string& key)
{
    Processor& p = processor();
    if (!p.started) return kNotStarted;
    if (p.role != kRoleStation) return kBadArgument;
    drop_connection();
    p.joining = true;
    p.joined_name = name;
    const AccessPoint ap = access_point();
    // The access point answers only its own name, and only with its passphrase;
    // otherwise the board keeps looking for ever, as on the air.
    constexpr uint8_t kWpaWpa2 = 2;
    if (!ap.exists || name != ap.name) {
        log("Wi-Fi: no access point named '%s' answers", name.c_str());
    } else if (security_type != kWpaWpa2 || key != ap.passphrase) {
        log("Wi-Fi: access point '%s' refuses the join: wrong passphrase", name.c_str());
    } else {
        schedule(cpu_now_ns() + kJoinNs, Event{Event::Connected, 0, 0, 0, name});
    }
    return kOk;
}

bool next_event(uint64_t now_ns, Event& out)
{
    Processor& p = processor();
    auto best = p.events.end();
    for (auto it = p.events.begin(); it != p.events.end(); ++it) {
        if (it->due_ns <= now_ns && (best == p.events.end() || it->due_ns < best->due_ns ||
                                     (it->due_ns == best->due_ns && it->order < best->order))) {
            best = it;
        }
    }
    if (best == p.events.end()) return false;
    out = best->event;
    p.events.erase(best);
    if (out.kind == Event::Connected) {
        p.joining = false;
        p.connected = true;
        take_address(now_ns);
    }
    return true;
}

void filter_senders(const std::vector<uint32_t>& senders)
{
    settle();   // what fell due before the filter changed is judged without it
    processor().sender_filter = senders;
}

// ---- Sockets ------------------------------------------------------------------------------

int16_t open_socket()
{
    Processor& p = processor();
    if (!p.started) return kNotStarted;
    for (int16_t sd = 0; sd < kMaxSockets; ++sd) {
        Socket& s = p.sockets[static_cast<size_t>(sd)];
        if (!s.open) {
            s = Socket{};
            s.open = true;
            return sd;
        }
    }
    return kNoSockets;
}

int16_t close_socket(int16_t sd)
{
    Socket* s = socket_at(sd);
    if (s == nullptr) return kBadSocket;
    settle();
    *s = Socket{};
    return kOk;
}

int16_t set_receive_timeout(int16_t sd, uint64_t ns)
{
    Socket* s = socket_at(sd);
    if (s == nullptr) return kBadSocket;
    s->timeout_ns = ns;
    return kOk;
}

int16_t set_non_blocking(int16_t sd, bool nb)
{
    Socket* s = socket_at(sd);
    if (s == nullptr) return kBadSocket;
    s->non_blocking = nb;
    return kOk;
}

int16_t bind_socket(int16_t sd, uint16_t port)
{
    Socket* s = socket_at(sd);
    if (s == nullptr) return kBadSocket;
    for (const Socket& other : processor().sockets) {
        if (&other != s && other.open && other.bound && other.port == port) return kAddressInUse;
    }
    if (port != kAirPort) {
        log("Wi-Fi: a socket bound to port %u never receives: the simulated air carries port %u only", port, kAirPort);
    }
    settle();
    s->bound = true;
    s->port = port;
    return kOk;
}

bool socket_open(int16_t sd) { return socket_at(sd) != nullptr; }
uint64_t receive_timeout_ns(int16_t sd) { return socket_at(sd) ? socket_at(sd)->timeout_ns : 0; }
bool non_blocking(int16_t sd) { return socket_at(sd) ? socket_at(sd)->non_blocking : false; }

bool readable(int16_t sd, uint64_t now_ns)
{
    const Socket* s = socket_at(sd);
    if (s == nullptr || !s->bound || s->port != kAirPort) return false;
    pump(now_ns);
    return next_due(now_ns) != processor().queue.end();
}

int16_t receive(int16_t sd, uint64_t now_ns, uint8_t* buffer, uint16_t length, uint32_t* from, uint16_t* from_port)
{
    Processor& p = processor();
    const Socket* s = socket_at(sd);
    if (s == nullptr) return kBadSocket;
    if (!s->bound || s->port != kAirPort) return kTryAgain;
    pump(now_ns);
    auto it = next_due(now_ns);
    if (it == p.queue.end()) return kTryAgain;
    const size_t n = std::min<size_t>(length, it->bytes.size());
    // An empty datagram has no bytes (and its vector no storage) to copy.
    if (n > 0) std::memcpy(buffer, it->bytes.data(), n);
    *from = it->from;
    *from_port = it->from_port;
    ++p.delivered;
    ++p.delivered_by_sender[it->from];
    p.queue.erase(it);
    return static_cast<int16_t>(n);
}

int16_t send(int16_t sd, const uint8_t* bytes, uint16_t length, uint32_t to, uint16_t port)
{
    Processor& p = processor();
    if (socket_at(sd) == nullptr) return kBadSocket;
    if (!p.air.holding()) return kNotConnected;
    const AccessPoint ap = access_point();
    if ((to & ap.mask) != (ap.gateway & ap.mask)) {
        // Off the access point's network: the datagram goes nowhere a board could be.
        if (!p.warned_off_network) {
            log("Wi-Fi: datagram to %s, which is not on the access point's network, is lost", dotted(to).c_str());
            p.warned_off_network = true;
        }
        return static_cast<int16_t>(length);
    }
    ++p.sent;
    ++p.sent_by_destination[to];
    if (port != kAirPort || !run_air::send(lockstep_now_ns(), p.air.address(), to, bytes, length)) {
        p.air.send(to, port, bytes, length);
        sim::count_loopback_send();
    }
    return static_cast<int16_t>(length);
}

void keep_up_with_boards()
{
    Processor& p = processor();
    if (p.settling) {
        // A wait inside settle(): only take in, so no sender waits on a full ring.
        take_in_from_boards();
        return;
    }
    p.settling = true;
    // Whether all is in is read before taking in: a datagram written after
    // the taking in may be due by now.
    const bool all_in = run_air::all_in_for(lockstep_now_ns());
    take_in_from_boards();
    if (all_in) deliver_due();
    p.settling = false;
}

void leave_air() { release_address(); }

// ---- Observations ---------------------------------------------------------------------------

uint32_t own_address() { return processor().air.address(); }
void record_call(const std::string& call) { processor().calls.push_back(call); }
const std::vector<std::string>& calls() { return processor().calls; }
uint64_t arrived_count() { return processor().arrived; }
uint64_t filtered_count() { return processor().filtered; }
uint64_t delivered_count() { return processor().delivered; }
uint64_t delivered_from(uint32_t address)
{
    const auto& m = processor().delivered_by_sender;
    const auto it = m.find(address);
    return it == m.end() ? 0 : it->second;
}
uint64_t sent_count() { return processor().sent; }
uint64_t sent_to(uint32_t address)
{
    const auto& m = processor().sent_by_destination;
    const auto it = m.find(address);
    return it == m.end() ? 0 : it->second;
}

} // namespace sim::wifi
