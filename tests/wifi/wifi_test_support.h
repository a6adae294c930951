// Helpers for tests of the Wi-Fi link on simulated boards.
//
// A board is one process. A test runs its own board and may start more
// boards with spawn_board(), which forks the test process before its board
// is powered on; the child runs its board and exits with the result of its
// own checks, which the test waits for. Boards talk over the loopback air.
// Two-board tests pace every board to the wall clock, so the boards meet as
// on the air; their checks are on board time, never on host time.
//
// Every test runs in a network of its own, taken by the test program's main
// (tests/network_test_main.cpp), so tests side by side never want the same
// loopback address.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../kernel/kernel_harness.h"
#include "network/loopback_air.h"
#include "simulator_options.h"
#include "network/wifi_processor.h"
#include "pacing.h"
#include "sim_log.h"
#include "virtual_cpu.h"
#include "wifi_link.h"
#include "wifi_settings.h"

#include <gtest/gtest.h>

namespace wifi_test {

// ---- Addresses of the test program's network ----------------------------------------
constexpr uint32_t kNetwork = wifi_settings::kGateway & wifi_settings::kMask;
constexpr uint32_t host_number(uint32_t n) { return kNetwork | n; }
constexpr uint32_t kFirstDhcpAddress = kNetwork | sim::wifi::kDhcpFirstHost;
constexpr bool in_dhcp_range(uint32_t a)
{
    return a >= kFirstDhcpAddress && a < kFirstDhcpAddress + sim::wifi::kDhcpHosts;
}

// ---- Running a board -------------------------------------------------------------------
inline std::function<void()> board_body;
inline void board_thread()
{
    board_body();
    for (;;) zolka_sleep(1000);
}

// Powers the board on with one thread running `body` (priority 0, as the
// games' start threads) and an idle thread.
inline void boot_board(std::function<void()> body, bool paced)
{
    board_body = std::move(body);
    kernel_test::boot([] {
        ZOLKA_AddThread(&board_thread, 0, 0xFFFFFFFF, "BOARD");
        ZOLKA_AddThread(&kernel_test::spin_forever, 255, 0xFFFFFFFF, "IDLE");
    });
    sim::pace_to_wall_clock(paced);
}

// Runs the board until `done` holds or `limit_ms` of board time have passed
// since power-on; `between` runs between slices (the board stands still then).
inline bool run_until(const std::function<bool()>& done, uint64_t limit_ms,
                      const std::function<void()>& between = {})
{
    while (!done()) {
        if (sim::now_ns() >= limit_ms * 1'000'000u) return false;
        sim::run_for_ms(1);
        if (between) between();
    }
    return true;
}

inline uint64_t board_ms() { return sim::now_ns() / 1'000'000u; }

// A record as the datagram that carries it, byte for byte.
template <typename Record>
std::vector<uint8_t> wire(const Record& record)
{
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// ---- A test's own socket on the air, standing in for another board -------------------------
class AirSocket {
public:
    // Holds `address` of the test network (its loopback address, port 5001),
    // or, with `other_port`, that loopback port: a sender that is no board.
    explicit AirSocket(uint32_t address, uint16_t other_port = 0)
    {
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in local = to_socket_address(address);
        if (other_port != 0) local.sin_port = htons(other_port);
        ok_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    }
    ~AirSocket()
    {
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return ok_; }
    void send(uint32_t to, const std::vector<uint8_t>& bytes) const
    {
        sockaddr_in a = to_socket_address(to);
        sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // Every datagram waiting, oldest first.
    std::vector<std::vector<uint8_t>> take_all() const
    {
        std::vector<std::vector<uint8_t>> all;
        uint8_t buffer[2048];
        for (;;) {
            const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0) return all;
            all.emplace_back(buffer, buffer + n);
        }
    }

private:
    static sockaddr_in to_socket_address(uint32_t address)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(sim::wifi::run_network().air_port);
        a.sin_addr.s_addr = htonl(sim::wifi::loopback_of(address));
        return a;
    }
    int fd_ = -1;
    bool ok_ = false;
};

// ---- Other boards in processes of their own ---------------------------------------------------
// Words passed between the test's board and another board's harness.
class Channel {
public:
    Channel() = default;
    Channel(int read_fd, int write_fd) : read_fd_(read_fd), write_fd_(write_fd) {}
    void send(uint32_t word) const { (void)!write(write_fd_, &word, sizeof word); }
    // A word if one has come, without waiting.
    std::optional<uint32_t> poll() const
    {
        uint32_t word;
        if (read(read_fd_, &word, sizeof word) == static_cast<ssize_t>(sizeof word)) return word;
        return std::nullopt;
    }

private:
    int read_fd_ = -1;
    int write_fd_ = -1;
};

class OtherBoard {
public:
    OtherBoard(const std::string& label, const std::function<void(const Channel&)>& run)
    {
        int down[2];
        int up[2];
        if (pipe2(down, O_CLOEXEC | O_NONBLOCK) != 0 || pipe2(up, O_CLOEXEC | O_NONBLOCK) != 0) {
            ADD_FAILURE() << "no pipes";
            return;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            sim::set_board_label(label);
            run(Channel(down[0], up[1]));
            std::fflush(stdout);
            std::fflush(stderr);
            _exit(testing::Test::HasFailure() ? 1 : 0);
        }
        channel_ = Channel(up[0], down[1]);
    }
    ~OtherBoard()
    {
        if (pid_ > 0 && !finished_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    const Channel& channel() const { return channel_; }
    // Waits for the board to finish; true when all its checks passed.
    bool passed()
    {
        if (pid_ <= 0) return false;
        int status = 0;
        waitpid(pid_, &status, 0);
        finished_ = true;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    bool finished_ = false;
    Channel channel_;
};

// ---- The join records the tests exchange (the reference game's 10-byte client record) --------------
struct __attribute__((packed)) JoinRecord {
    uint32_t IP_address;
    int16_t displacement;
    uint8_t playerNumber;
    uint8_t ready;
    uint8_t joined;
    uint8_t acknowledge;
};
static_assert(sizeof(JoinRecord) == 10);

// A client's join: repeat the record to the host until it comes back joined, then acknowledge.
inline void client_join(JoinRecord& record)
{
    record.IP_address = getLocalIP();
    record.joined = 0;
    record.acknowledge = 0;
    do {
        SendRecord(record, wifi_settings::kSendTo);
        ReceiveRecord(record);
    } while (!record.joined);
    record.acknowledge = 1;
    SendRecord(record, wifi_settings::kSendTo);
}

// A host's join: take the first record the link accepts, answer it joined,
// then receive until it is acknowledged.
inline void host_join(JoinRecord& record)
{
    while (ReceiveRecord(record) < 0) {
    }
    record.joined = 1;
    SendRecord(record, record.IP_address);
    while (!record.acknowledge) ReceiveRecord(record);
}

} // namespace wifi_test
