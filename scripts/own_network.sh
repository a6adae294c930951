#!/usr/bin/env bash
# Runs a command in a network of its own, so simulated boards of runs side by
# side never meet (nor hold each other's addresses):
#   scripts/own_network.sh <command> [arguments]
# The network is a network namespace (an unprivileged user namespace with its
# own loopback) where the machine allows one; otherwise a lane of the
# machine's loopback, a loopback port for the air that no other run holds
# (a lock file per lane in a folder of the user's own, shared with the
# scenario runner: $XDG_RUNTIME_DIR/zolka-network-lanes, or
# /tmp/zolka-network-lanes-<uid> without XDG_RUNTIME_DIR; when every lane is
# taken the run waits for one). ZOLKA_NETWORK tells the simulator which, and
# it says so in its log. ZOLKA_NETWORK_MODE=lane asks for a lane; a display
# reached over TCP (DISPLAY=host:N) gets a lane too, as a namespace cannot
# reach it.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 <command> [arguments]" >&2; exit 2; }

lanes=999   # as many as the simulator accepts (kLanes)
mode=${ZOLKA_NETWORK_MODE:-auto}
case "$mode" in
    auto | namespace | lane) ;;
    *) echo "own_network: ZOLKA_NETWORK_MODE='$mode': auto, namespace or lane" >&2; exit 2 ;;
esac
if [ "$mode" = auto ] && [[ "${DISPLAY:-}" == ?*:* ]] && [[ "${DISPLAY}" != unix:* ]]; then
    mode=lane
    echo "own_network: the display $DISPLAY is reached over TCP; taking a lane of the machine's loopback" >&2
fi

if [ "$mode" != lane ]; then
    # The probe brings up nothing that lasts: the namespace dies with it.
    if unshare -rn ip link set lo up 2>/dev/null; then
        export ZOLKA_NETWORK=namespace
        exec unshare -rn sh -c 'ip link set lo up && exec "$@"' own_network "$@"
    fi
    if [ "$mode" = namespace ]; then
        echo "own_network: this machine allows no network namespace here" >&2
        exit 1
    fi
    echo "own_network: no network namespace allowed here; taking a lane of the machine's loopback" >&2
fi

# The folder of the lane locks is made 0700; one that is a link, not a
# folder, another user's or one others may write to is refused, as is a lock
# that is a link or not a plain file. No file's mode is changed.
refuse() { echo "own_network: $*" >&2; exit 1; }
if [[ "${XDG_RUNTIME_DIR:-}" == /* ]]; then
    dir=$XDG_RUNTIME_DIR/zolka-network-lanes
else
    dir=/tmp/zolka-network-lanes-$(id -u)
fi
mkdir -m 700 "$dir" 2>/dev/null || true
[ ! -L "$dir" ] || refuse "$dir is a symbolic link; the lane locks are not kept through one"
[ -d "$dir" ] || refuse "cannot make $dir for the lane locks"
owner=$(stat -c %u "$dir")
[ "$owner" = "$(id -u)" ] ||
    refuse "$dir belongs to another user (uid $owner); the lane locks are kept only in a folder of this user's own"
mode=$(stat -c %a "$dir")
(((8#$mode & 8#022) == 0)) ||
    refuse "$dir may be written by other users (mode $(printf %04o "$((8#$mode))")); the lane locks are not kept there"
take_lane() {   # $1: lane; $2: flock option (-n to try, nothing to wait)
    local lock="$dir/lane-$1"
    [ ! -L "$lock" ] || refuse "$lock is a symbolic link; a lane's lock is not taken through one"
    [ ! -e "$lock" ] || [ -f "$lock" ] || refuse "$lock is not a plain file; a lane's lock is not taken there"
    { exec {fd}>>"$lock"; } 2>/dev/null || refuse "cannot open $lock"
    # shellcheck disable=SC2086
    if flock $2 "$fd"; then
        # The lock stays held by the command (it inherits the descriptor) and
        # by every board it starts, until the last of them ends.
        export ZOLKA_NETWORK="lane $1"
        exec "${command[@]}"
    fi
    exec {fd}>&-
    return 1
}
command=("$@")
for ((lane = 1; lane <= lanes; lane++)); do
    take_lane "$lane" -n || true
done
echo "own_network: every lane is taken; waiting for lane 1" >&2
take_lane 1 ""
echo "own_network: cannot lock $dir/lane-1" >&2
exit 1
