// Floods boards of this run's network with random datagrams while a command
// (a scenario run) plays:
//   air_flood <from a.b.c.d> <count> <seed> <to a.b.c.d>[,<to a.b.c.d>...] <command> [arguments]
// Holds the sender's address on port 5001, as a board would, starts the
// command, and sends `count` datagrams of 0 to 2,000 random bytes, in turn to
// each target, about four every millisecond of wall time. Exits with the
// command's status and prints how many it sent before the command ended.
#include <arpa/inet.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "network/loopback_air.h"
#include "number_text.h"

namespace {

bool parse_address(const std::string& text, uint32_t& address)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
    address = ntohl(parsed.s_addr);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    uint32_t from = 0;
    const std::optional<uint64_t> count = argc > 2 ? sim::parse_whole(argv[2], 10'000'000) : std::nullopt;
    const std::optional<uint64_t> seed = argc > 3 ? sim::parse_whole(argv[3], UINT32_MAX) : std::nullopt;
    std::vector<uint32_t> targets;
    if (argc > 4) {
        std::string list = argv[4];
        for (size_t start = 0; start <= list.size();) {
            const size_t comma = std::min(list.find(',', start), list.size());
            uint32_t to = 0;
            if (!parse_address(list.substr(start, comma - start), to)) targets.clear();
            else targets.push_back(to);
            start = comma + 1;
        }
    }
    if (argc < 6 || !parse_address(argv[1], from) || !count || !seed || targets.empty()) {
        std::fprintf(stderr, "usage: air_flood <from a.b.c.d> <count> <seed> <to a.b.c.d>[,...] <command> [arguments]\n");
        return 2;
    }
    sim::wifi::LoopbackAir air;
    if (!air.hold(from)) {
        std::fprintf(stderr, "air_flood: %s is held by another board\n", argv[1]);
        return 2;
    }
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[5], argv + 5);
        std::perror(argv[5]);
        _exit(127);
    }
    if (child < 0) return 2;

    std::mt19937 random(static_cast<uint32_t>(*seed));
    std::uniform_int_distribution<int> length(0, 2000);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<uint8_t> datagram;
    uint64_t sent = 0;
    int status = 0;
    bool ended = false;
    while (!ended) {
        if (sent < *count) {
            datagram.resize(static_cast<size_t>(length(random)));
            for (uint8_t& b : datagram) b = static_cast<uint8_t>(byte(random));
            air.send(targets[sent % targets.size()], sim::wifi::kAirPort, datagram.data(), datagram.size());
            ++sent;
            if (sent == *count) {
                std::printf("air_flood: sent %llu datagrams\n", static_cast<unsigned long long>(sent));
                std::fflush(stdout);
            }
            if (sent % 4 == 0) usleep(1000);
        } else {
            usleep(20000);
        }
        ended = waitpid(child, &status, WNOHANG) == child;
    }
    if (sent < *count) {
        std::printf("air_flood: the command ended after %llu of %llu datagrams\n", static_cast<unsigned long long>(sent),
                    static_cast<unsigned long long>(*count));
    }
    std::fflush(stdout);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
