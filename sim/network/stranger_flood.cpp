#include "network/stranger_flood.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

#include "network/built_in_network.h"
#include "network/loopback_air.h"
#include "pacing.h"

namespace sim::wifi {
namespace {

volatile sig_atomic_t flood_ended = 0;

void end_flood(int) { flood_ended = 1; }

// The bytes the datagrams are cut from: random once, so that a datagram
// costs the sender one copy and not one random draw per byte.
constexpr size_t kPoolBytes = 64 * 1024;

struct Random {
    uint64_t state;
    uint64_t next()
    {
        // xorshift64*: plenty for lengths, offsets and noise.
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }
};

// Wall-clock time the plan has been sending for, `elapsed` after its start.
std::chrono::nanoseconds sending_time(const FloodPlan& plan, std::chrono::nanoseconds elapsed)
{
    if (plan.on_ms == 0 || plan.off_ms == 0) return elapsed;
    const std::chrono::nanoseconds on = std::chrono::milliseconds(plan.on_ms);
    const std::chrono::nanoseconds cycle = on + std::chrono::milliseconds(plan.off_ms);
    const auto cycles = elapsed / cycle;
    return cycles * on + std::min(elapsed % cycle, on);
}

[[noreturn]] void flood(const FloodPlan& plan)
{
    LoopbackAir air;
    if (!air.hold(plan.from)) {
        std::fprintf(stderr, "stranger flood: %s is held by another board; no flood\n", dotted(plan.from).c_str());
        _exit(2);
    }
    Random random{plan.seed * 0x9E3779B97F4A7C15ull + 1};
    static std::array<uint8_t, kPoolBytes + kLongestFloodDatagram> pool;
    for (uint8_t& b : pool) b = static_cast<uint8_t>(random.next() >> 56);

    using Clock = std::chrono::steady_clock;
    // A sender held up (the machine busy) catches up at most this much.
    constexpr auto kMostBehind = std::chrono::milliseconds(20);
    const Clock::time_point start = Clock::now();
    uint64_t sent = 0;
    uint64_t skipped = 0;   // datagrams given up after a hold-up, never sent
    std::vector<LoopbackAir::Outgoing> batch;
    while (!flood_ended) {
        const std::chrono::nanoseconds sending = sending_time(plan, Clock::now() - start);
        const uint64_t due = static_cast<uint64_t>(sending.count()) * plan.per_second / 1'000'000'000u;
        // At least one: below 50 a second, 20 ms is less than one datagram,
        // and with none allowed behind, each would be given up as it fell due.
        const uint64_t most_behind =
            std::max<uint64_t>(1, static_cast<uint64_t>(plan.per_second) * kMostBehind.count() / 1000u);
        if (due > sent + skipped + most_behind) skipped = due - sent - most_behind;
        // What is due goes in one call; each datagram is counted once sent,
        // so a board that sees the count move finds it on its socket.
        batch.clear();
        for (uint64_t next = sent; next + skipped < due; ++next) {
            const size_t length = random.next() % (kLongestFloodDatagram + 1);
            const size_t offset = random.next() % kPoolBytes;
            batch.push_back(LoopbackAir::Outgoing{plan.to[next % plan.to.size()], pool.data() + offset, length});
        }
        if (!flood_ended && !batch.empty()) {
            air.send_to_air(batch);
            count_loopback_sends(static_cast<uint32_t>(batch.size()));
            sent += batch.size();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::printf("stranger flood: sent %llu datagrams from %s\n", static_cast<unsigned long long>(sent),
                dotted(plan.from).c_str());
    std::fflush(stdout);
    _exit(0);
}

} // namespace

std::string flood_address_refusal(uint32_t address, bool own)
{
    const BuiltInNetwork* network = built_in_network();
    if (network == nullptr) return "a flood needs a program with Wi-Fi; this one has none";
    if ((address & network->mask) != (network->gateway & network->mask)) {
        return "flood: " + dotted(address) + " is not on the program's network " + dotted(network->gateway & network->mask);
    }
    if (address == network->gateway) return "flood: " + dotted(address) + " is the access point's own address";
    if (own && address == network->host_address) {
        return "flood: " + dotted(address) + " is the host board's fixed address; the stranger holds an address no board takes";
    }
    return {};
}

pid_t start_flood(const FloodPlan& plan, int lockstep_fd)
{
    if (plan.to.empty() || plan.per_second == 0) return -1;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The child: ends with its parent, and on SIGTERM says what it sent.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    struct sigaction ending {};
    ending.sa_handler = &end_flood;
    sigemptyset(&ending.sa_mask);
    sigaction(SIGTERM, &ending, nullptr);
    for (const int signal : {SIGINT, SIGHUP}) {
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        sigaction(signal, &plain, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (lockstep_fd >= 0 && !count_loopback_sends_in(lockstep_fd)) {
        std::fprintf(stderr, "stranger flood: cannot map the boards' table; no flood\n");
        _exit(2);
    }
    flood(plan);
}

} // namespace sim::wifi
