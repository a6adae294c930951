#!/usr/bin/env bash
# Runs started through the launcher never meet: while one run's board holds an
# address, a run started beside it holds the same address too, and a second
# board of the same run cannot. Checked with a network namespace (where the
# machine allows one) and with a lane of the machine's loopback; the log says
# which the run got, and a network setting the simulator does not know is refused.
# usage: own_network_test.sh <own_network.sh> <air_probe>
set -uo pipefail
launch=$1
probe=$2
address=10.77.1.10
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

modes=(lane)
if unshare -rn true 2>/dev/null; then
    modes=(namespace lane)
else
    echo "no network namespace allowed here: the lane alone is checked"
fi
for mode in "${modes[@]}"; do
    export ZOLKA_NETWORK_MODE=$mode
    if ! log=$("$launch" "$probe" $address "$launch" "$probe" $address 2>&1); then
        echo "$log"; fail "$mode: a run beside another could not hold the address the other holds"
    fi
    case $mode in
        namespace) says="simulated air: this run's own network namespace" ;;
        lane) says="simulated air: lane [0-9]+ of the machine's loopback" ;;
    esac
    [ "$(grep -cE "$says" <<<"$log")" -eq 2 ] || { echo "$log"; fail "$mode: the log does not say '$says' for both runs"; }
    if log=$("$launch" "$probe" $address "$probe" $address 2>&1); then
        echo "$log"; fail "$mode: two boards of one run both held one address"
    fi
    grep -q "10.77.1.10 is held by another board" <<<"$log" || { echo "$log"; fail "$mode: no collision reported"; }
done
unset ZOLKA_NETWORK_MODE

log=$(ZOLKA_NETWORK="lane 0" "$probe" $address 2>&1)
status=$?
if [ $status -ne 70 ] || ! grep -q "ZOLKA_NETWORK='lane 0' names no network" <<<"$log"; then
    echo "$log"; fail "a lane the simulator does not have was not refused (exit $status)"
fi

[ $failures -eq 0 ] && echo "own network test passed"
exit $((failures != 0))
