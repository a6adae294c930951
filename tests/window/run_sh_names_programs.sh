#!/usr/bin/env bash
# run.sh's header names every program it runs: a program added to
# apps/programs.txt is added there too, so the header never goes stale.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/programs.sh
missing=0
for program in "${programs[@]}"; do
    if ! grep -qE "^#.*\./run\.sh ${program}( |$)" run.sh; then
        echo "run.sh's header does not name '$program' (apps/programs.txt lists it)"
        missing=1
    fi
done
exit "$missing"
