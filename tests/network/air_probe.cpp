// Holds one address of the simulated air, as a board would, and runs a
// command while holding it:
//   air_probe <a.b.c.d> [command [arguments]]
// Exits 1 when another board of this run's network holds the address;
// otherwise with the command's exit status (0 without a command). Lets a test
// show which runs share a network and which do not.
#include <arpa/inet.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "network/loopback_air.h"

int main(int argc, char** argv)
{
    in_addr parsed{};
    if (argc < 2 || inet_pton(AF_INET, argv[1], &parsed) != 1) {
        std::fprintf(stderr, "usage: air_probe <a.b.c.d> [command [arguments]]\n");
        return 2;
    }
    const uint32_t address = ntohl(parsed.s_addr);
    sim::wifi::LoopbackAir air;
    if (!air.hold(address)) {
        std::fprintf(stderr, "air_probe: %s is held by another board\n", argv[1]);
        return 1;
    }
    std::fprintf(stderr, "air_probe: holding %s\n", argv[1]);
    if (argc == 2) return 0;
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
