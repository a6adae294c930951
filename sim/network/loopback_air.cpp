/*
 * Carries the simulated Wi-Fi traffic between board processes as UDP datagrams on loopback.
 * run_network reads ZOLKA_NETWORK once and fixes the loopback port that stands for the air's port
 * 5001. A LoopbackAir binds the loopback form of the board's network address on that port, sends
 * to other boards' loopback addresses, and polls for arrivals without blocking. It maps a sender's
 * port back to 5001, so the firmware sees the same port in every lane.
 */
#include "loopback_air.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "sim_log.h"

namespace sim::wifi {
namespace {

constexpr size_t kLongestDatagram = 65535;
static_assert(kLanes <= 999, "a lane's number is read as one to three digits");

// The port defaults to the run's air port, so senders reach the lane's port without naming it.
sockaddr_in socket_address(uint32_t loopback_address, uint16_t port = run_network().air_port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(loopback_address);
    return a;
}

} // namespace

std::optional<RunNetwork> run_network_named(const char* setting)
{
    if (setting == nullptr) {
        // Unset: the machine's shared loopback on port 5001.
        return RunNetwork{kAirPort, "the machine's shared loopback, port " + std::to_string(kAirPort) +
                                        " (boards started by hand, without the scenario runner or scripts/own_network.sh, meet there)"};
    }
    const std::string text = setting;
    if (text == "namespace") {
        return RunNetwork{kAirPort, "this run's own network namespace, loopback port " + std::to_string(kAirPort)};
    }
    // "lane " and one to three digits, nothing else: a longer number cannot wrap round into range.
    const std::string prefix = "lane ";
    // Taking the substring from the smaller of the two lengths keeps a text shorter than the
    // prefix from throwing.
    const std::string digits = text.substr(std::min(prefix.size(), text.size()));
    const bool well_formed = text.compare(0, prefix.size(), prefix) == 0 && !digits.empty() && digits.size() <= 3 &&
                             digits.find_first_not_of("0123456789") == std::string::npos;
    // At most three digits keeps stoul in range. A malformed text gives lane 0, which is rejected
    // below; "lane 7" gives port 5008.
    const unsigned lane = well_formed ? static_cast<unsigned>(std::stoul(digits)) : 0;
    if (lane >= 1 && lane <= kLanes) {
        const uint16_t port = static_cast<uint16_t>(kAirPort + lane);
        return RunNetwork{port, "lane " + std::to_string(lane) + " of the machine's loopback, port " +
                                    std::to_string(port) + " (no network namespace for this run)"};
    }
    return std::nullopt;
}

std::string no_such_network(const char* setting)
{
    return "ZOLKA_NETWORK='" + std::string(setting) + "' names no network: 'namespace', or 'lane N' with N from 1 to " +
           std::to_string(kLanes);
}

const RunNetwork& run_network()
{
    // Built on the first call, once per process, and a bad setting ends the run there.
    static const RunNetwork network = [] {
        const char* setting = std::getenv("ZOLKA_NETWORK");
        const std::optional<RunNetwork> named = run_network_named(setting);
        if (!named) fatal("%s", no_such_network(setting).c_str());
        log("simulated air: %s", named->description.c_str());
        return *named;
    }();
    return network;
}

std::string dotted(uint32_t a)
{
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) +
           "." + std::to_string(a & 0xFF);
}

LoopbackAir::~LoopbackAir() { release(); }

bool LoopbackAir::hold(uint32_t network_address)
{
    // Released first, so a failed bind leaves this air holding no address.
    release();
    // Non-blocking, so receive can poll; close-on-exec keeps the socket out of child processes.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) fatal("cannot open a UDP socket for the simulated Wi-Fi: %s", std::strerror(errno));
    const sockaddr_in local = socket_address(loopback_of(network_address));
    // A failed bind, as when another board already holds this loopback address, returns false
    // rather than ending the run.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        close(fd);
        return false;
    }
    fd_ = fd;
    address_ = network_address;
    return true;
}

void LoopbackAir::release()
{
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    address_ = 0;
}

bool LoopbackAir::send(uint32_t to_network_address, uint16_t port, const uint8_t* bytes, size_t length)
{
    if (fd_ < 0) return false;
    // The air carries port 5001 only: a datagram for another port reaches
    // nobody, and must not reach another run's lane.
    if (port != kAirPort) return true;
    const sockaddr_in to = socket_address(loopback_of(to_network_address));
    // Counts as sent only when the whole datagram went out.
    return sendto(fd_, bytes, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
           static_cast<ssize_t>(length);
}

size_t LoopbackAir::send_to_air(const std::vector<Outgoing>& datagrams)
{
    if (fd_ < 0 || datagrams.empty()) return 0;
    // Sized up front and kept until the loop ends, because each message header points into parts
    // and receivers by address.
    std::vector<mmsghdr> messages(datagrams.size());
    std::vector<iovec> parts(datagrams.size());
    std::vector<sockaddr_in> receivers(datagrams.size());
    for (size_t i = 0; i < datagrams.size(); ++i) {
        receivers[i] = socket_address(loopback_of(datagrams[i].to_network_address));
        parts[i] = iovec{const_cast<uint8_t*>(datagrams[i].bytes), datagrams[i].length};
        messages[i] = mmsghdr{};
        messages[i].msg_hdr.msg_iov = &parts[i];
        messages[i].msg_hdr.msg_iovlen = 1;
        messages[i].msg_hdr.msg_name = &receivers[i];
        messages[i].msg_hdr.msg_namelen = sizeof receivers[i];
    }
    size_t sent = 0;
    while (sent < messages.size()) {
        const int n = sendmmsg(fd_, messages.data() + sent, static_cast<unsigned>(messages.size() - sent), 0);
        // Stops at the first error or zero return; the count so far is the prefix that the socket
        // took.
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    return sent;
}

bool LoopbackAir::receive(Datagram& out)
{
    if (fd_ < 0) return false;
    // Sized for the largest UDP datagram, so an arrival is never cut short; its bytes are copied
    // out before return.
    static uint8_t buffer[kLongestDatagram];
    sockaddr_in from{};
    socklen_t from_size = sizeof from;
    const ssize_t n = recvfrom(fd_, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &from_size);
    // Also false when nothing has arrived, since the socket does not wait.
    if (n < 0) return false;
    out.from = ntohl(from.sin_addr.s_addr);
    // Every board sends from the run's air port, which the boards know as
    // 5001; a sender on any other port (another lane's 5001 among them) is
    // no board of this run and keeps a port other than 5001.
    const uint16_t port = ntohs(from.sin_port);
    // In lane 3 (air port 5004), a sender on 5004 reads as 5001, a sender on 5001 reads as 0, and
    // any other port is kept as it is.
    out.from_port = port == run_network().air_port ? kAirPort : (port == kAirPort ? 0 : port);
    out.bytes.assign(buffer, buffer + n);
    return true;
}

} // namespace sim::wifi
