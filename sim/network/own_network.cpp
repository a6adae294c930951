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

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "network/loopback_air.h"

namespace sim::wifi {
namespace {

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

// The folder of this user's lane locks: $XDG_RUNTIME_DIR/zolka-network-lanes,
// or /tmp/zolka-network-lanes-<uid> without XDG_RUNTIME_DIR, as
// scripts/own_network.sh takes it. Every run of the user shares it, so runs
// side by side take different lanes; no other user can plant anything in it.
std::string lane_folder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/zolka-network-lanes";
    return "/tmp/zolka-network-lanes-" + std::to_string(geteuid());
}

// Opens the folder of the lane locks, made (mode 0700) when missing; a folder
// that is a link, not a folder, another user's or one others may write to is
// refused, with the reason in `why`.
int open_lane_folder(const std::string& folder, std::string& why)
{
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        why = "cannot make " + folder + " for the lane locks: " + std::strerror(errno);
        return -1;
    }
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int error = errno;
    struct stat file {};
    if (fd < 0 && lstat(folder.c_str(), &file) == 0 && S_ISLNK(file.st_mode)) {
        why = folder + " is a symbolic link; the lane locks are not kept through one";
    } else if (fd < 0 && error == ENOTDIR) {
        why = folder + " is not a folder; the lane locks are not kept there";
    } else if (fd < 0) {
        why = "cannot open " + folder + " for the lane locks: " + std::strerror(error);
    } else if (fstat(fd, &file) != 0) {
        why = "cannot read " + folder + ": " + std::strerror(errno);
    } else if (file.st_uid != geteuid()) {
        why = folder + " belongs to another user (uid " + std::to_string(file.st_uid) +
              "); the lane locks are kept only in a folder of this user's own";
    } else if ((file.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(file.st_mode & 07777));
        why = folder + " may be written by other users (mode " + mode + "); the lane locks are not kept there";
    } else {
        return fd;
    }
    if (fd >= 0) close(fd);
    return -1;
}

enum class LaneLock { Held, Taken, Refused };

// Locks lane `lane`'s file in the folder `folder` (open, checked), made if
// missing and otherwise opened as it is: never through a link, and its mode
// is never changed. The descriptor stays open (and is inherited by every
// board) so the lane is held until the last of them ends.
LaneLock hold_lane(int folder, const std::string& folder_name, unsigned lane, bool wait, std::string& why)
{
    const std::string name = "lane-" + std::to_string(lane);
    const std::string path = folder_name + "/" + name;
    const int fd = openat(folder, name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat file {};
    if (fd < 0 && errno == ELOOP) {
        why = path + " is a symbolic link; a lane's lock is not taken through one";
    } else if (fd < 0) {
        why = "cannot open " + path + ": " + std::strerror(errno);
    } else if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
        why = path + " is not a plain file; a lane's lock is not taken there";
    } else if (flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
        close(fd);
        return LaneLock::Taken;
    } else {
        return LaneLock::Held;
    }
    if (fd >= 0) close(fd);
    return LaneLock::Refused;
}

// The first lane no other run of this user holds, or, when every lane is
// held, lane 1 once it is free; nothing (and why) when the locks cannot be taken.
std::optional<unsigned> take_lane(std::string& why)
{
    const std::string folder_name = lane_folder();
    const int folder = open_lane_folder(folder_name, why);
    if (folder < 0) return std::nullopt;
    std::optional<unsigned> taken;
    for (unsigned lane = 1; lane <= kLanes && !taken && why.empty(); ++lane) {
        if (hold_lane(folder, folder_name, lane, false, why) == LaneLock::Held) taken = lane;
    }
    if (!taken && why.empty()) {
        std::fprintf(stderr, "every lane of the machine's loopback is taken; waiting for lane 1\n");
        if (hold_lane(folder, folder_name, 1, true, why) == LaneLock::Held) taken = 1u;
    }
    close(folder);
    return taken;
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
    std::string why;
    const std::optional<unsigned> lane = take_lane(why);
    if (!lane) return {"", why.empty() ? "cannot lock a lane under " + lane_folder() : why};
    const std::string name = "lane " + std::to_string(*lane);
    setenv("ZOLKA_NETWORK", name.c_str(), 1);
    return {run_network_named(name.c_str())->description + "; " + why_lane, ""};
}

} // namespace sim::wifi
