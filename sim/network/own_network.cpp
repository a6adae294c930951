#include "network/own_network.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "network/loopback_air.h"

namespace sim::wifi {
namespace {

constexpr const char* kLaneFolder = "/tmp/zolka-network-lanes";

bool write_text(const char* path, const std::string& text)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

// Enters a user namespace (keeping this user's ids) with a network namespace
// of its own, and brings its loopback up.
bool enter_namespace()
{
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
    if (!write_text("/proc/self/setgroups", "deny") ||
        !write_text("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !write_text("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
        return false;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    close(fd);
    return up;
}

// Whether the machine lets this process have a namespace: tried in a child
// first, as a half-made namespace cannot be left again.
bool namespace_allowed()
{
    const pid_t child = fork();
    if (child == 0) _exit(enter_namespace() ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Locks lane `lane`'s file; the descriptor stays open (and is inherited by
// every board) so the lane is held until the last of them ends.
bool hold_lane(unsigned lane, bool wait)
{
    const std::string path = std::string(kLaneFolder) + "/lane-" + std::to_string(lane);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
    if (fd < 0) return false;
    fchmod(fd, 0666);
    if (flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
        close(fd);
        return false;
    }
    return true;
}

std::optional<unsigned> take_lane()
{
    if (mkdir(kLaneFolder, 01777) == 0) chmod(kLaneFolder, 01777);
    for (unsigned lane = 1; lane <= kLanes; ++lane) {
        if (hold_lane(lane, false)) return lane;
    }
    std::fprintf(stderr, "every lane of the machine's loopback is taken; waiting for lane 1\n");
    if (hold_lane(1, true)) return 1u;
    return std::nullopt;
}

bool display_over_tcp()
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == ':' || std::strncmp(display, "unix:", 5) == 0) return false;
    return std::strchr(display, ':') != nullptr;
}

} // namespace

OwnNetwork take_own_network()
{
    const char* given = std::getenv("ZOLKA_NETWORK");
    if (given != nullptr) {
        const std::optional<RunNetwork> network = run_network_named(given);
        if (!network) return {"", no_such_network(given)};
        return {network->description, ""};
    }
    const char* mode_setting = std::getenv("ZOLKA_NETWORK_MODE");
    const std::string mode = mode_setting == nullptr ? "auto" : mode_setting;
    if (mode != "auto" && mode != "namespace" && mode != "lane") {
        return {"", "ZOLKA_NETWORK_MODE='" + mode + "': auto, namespace or lane"};
    }
    std::string why_lane;
    if (mode == "lane") {
        why_lane = "as ZOLKA_NETWORK_MODE asks";
    } else if (mode == "auto" && display_over_tcp()) {
        why_lane = "the display is reached over TCP, which a namespace cannot reach";
    } else if (namespace_allowed() && enter_namespace()) {
        setenv("ZOLKA_NETWORK", "namespace", 1);
        return {run_network_named("namespace")->description, ""};
    } else if (mode == "namespace") {
        return {"", "ZOLKA_NETWORK_MODE=namespace: this machine allows no network namespace here"};
    } else {
        why_lane = "this machine allows no network namespace here";
    }
    const std::optional<unsigned> lane = take_lane();
    if (!lane) return {"", std::string("cannot lock a lane under ") + kLaneFolder};
    const std::string name = "lane " + std::to_string(*lane);
    setenv("ZOLKA_NETWORK", name.c_str(), 1);
    return {run_network_named(name.c_str())->description + "; " + why_lane, ""};
}

} // namespace sim::wifi
