#include "loopback_air.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sim_log.h"

namespace sim::wifi {
namespace {

constexpr size_t kLongestDatagram = 65535;

sockaddr_in socket_address(uint32_t loopback_address, uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(loopback_address);
    return a;
}

} // namespace

std::string dotted(uint32_t a)
{
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) +
           "." + std::to_string(a & 0xFF);
}

LoopbackAir::~LoopbackAir() { release(); }

bool LoopbackAir::hold(uint32_t network_address)
{
    release();
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) fatal("cannot open a UDP socket for the simulated Wi-Fi: %s", std::strerror(errno));
    const sockaddr_in local = socket_address(loopback_of(network_address), kAirPort);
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
    const sockaddr_in to = socket_address(loopback_of(to_network_address), port);
    return sendto(fd_, bytes, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
           static_cast<ssize_t>(length);
}

bool LoopbackAir::receive(Datagram& out)
{
    if (fd_ < 0) return false;
    static uint8_t buffer[kLongestDatagram];
    sockaddr_in from{};
    socklen_t from_size = sizeof from;
    const ssize_t n = recvfrom(fd_, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &from_size);
    if (n < 0) return false;
    out.from = ntohl(from.sin_addr.s_addr);
    out.bytes.assign(buffer, buffer + n);
    return true;
}

} // namespace sim::wifi
