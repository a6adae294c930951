#!/usr/bin/env bash
# The lanes' lock files live in a folder of the user's own, shared by
# scripts/own_network.sh and the scenario runner (sim/network/own_network.cpp),
# and neither follows a link there or changes a file's mode. A lock or folder
# that is a link, or a folder another user owns or may write to, is refused
# with one line saying why: nothing runs, and the file a link points to keeps
# its mode. A lock already there is used as it is, its mode kept.
# usage: lane_lock_test.sh <own_network.sh> <program with Wi-Fi>
set -uo pipefail
launch=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
export ZOLKA_NETWORK_MODE=lane
unset ZOLKA_NETWORK
printf 'steps: [{delay: 1}]\n' >"$work/one_step.yaml"

# The two that take a lane, each printing the lane it got.
take_by_script() { "$launch" sh -c 'echo "network: $ZOLKA_NETWORK"'; }
take_by_runner() { "$program" --scenario "$work/one_step.yaml" --output "$work/output"; }

# plant <case> <folder of the lane locks>: what is there before the run.
plant() {
    case $1 in
        lock_link) mkdir -m 700 "$2" && ln -s "$work/victim" "$2/lane-1" ;;
        folder_link) ln -s "$work/victim_folder" "$2" ;;
        folder_open) mkdir -m 777 "$2" ;;
        folder_of_another) mkdir -m 700 "$2" && chown 65534 "$2" ;;
        lock_there) mkdir -m 700 "$2" && install -m 640 /dev/null "$2/lane-1" ;;
        nothing) ;;
    esac
}

# Each case: what is planted|what the one line of the refusal says (empty: the run takes lane 1).
cases=("lock_link|lane-1 is a symbolic link"
       "folder_link|zolka-network-lanes is a symbolic link"
       "folder_open|zolka-network-lanes may be written by other users"
       "nothing|"
       "lock_there|")
if [ "$(id -u)" = 0 ]; then
    cases+=("folder_of_another|zolka-network-lanes belongs to another user")
fi
for taker in script runner; do
    for case in "${cases[@]}"; do
        planted=${case%%|*} says=${case#*|}
        export XDG_RUNTIME_DIR=$work/$taker-$planted
        mkdir -m 700 "$XDG_RUNTIME_DIR"
        lanes=$XDG_RUNTIME_DIR/zolka-network-lanes
        install -m 640 /dev/null "$work/victim"
        mkdir -p -m 750 "$work/victim_folder"
        plant "$planted" "$lanes"
        log=$("take_by_$taker" 2>&1)
        status=$?
        what="$taker, $planted"
        [ "$(stat -c %a "$work/victim")" = 640 ] || fail "$what: the file a lock linked to was made mode $(stat -c %a "$work/victim")"
        [ "$(stat -c %a "$work/victim_folder")" = 750 ] || fail "$what: the folder linked to changed its mode"
        if [ -n "$says" ]; then
            if [ $status -eq 0 ] || [ "$(wc -l <<<"$log")" -ne 1 ] || ! grep -q -- "$says" <<<"$log"; then
                echo "$log"; fail "$what: not refused with one line saying '$says' (exit $status)"
            fi
            continue
        fi
        if [ $status -ne 0 ] || ! grep -q "^network: lane 1\b" <<<"$log"; then
            echo "$log"; fail "$what: did not take lane 1 (exit $status)"
        fi
        [ "$(stat -c %a "$lanes")" = 700 ] || fail "$what: the folder of the locks has mode $(stat -c %a "$lanes")"
        if [ "$planted" = lock_there ] && [ "$(stat -c %a "$lanes/lane-1")" != 640 ]; then
            fail "$what: the lock already there was made mode $(stat -c %a "$lanes/lane-1")"
        fi
    done
done

# The script and the runner keep their locks in one place: while a run under
# the script holds lane 1, the runner takes lane 2.
export XDG_RUNTIME_DIR=$work/shared
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$launch" sh -c 'touch "$1/held"; while [ ! -e "$1/done" ]; do sleep 0.05; done' holder "$work" &
holder=$!
while [ ! -e "$work/held" ] && kill -0 $holder 2>/dev/null; do sleep 0.05; done
log=$(take_by_runner 2>&1) || { echo "$log"; fail "the runner beside a run of the script failed"; }
grep -q "^network: lane 2\b" <<<"$log" || { echo "$log"; fail "the runner did not take lane 2 beside the script's lane 1"; }
touch "$work/done"
wait $holder

[ $failures -eq 0 ] && echo "lane lock test passed"
exit $((failures != 0))
