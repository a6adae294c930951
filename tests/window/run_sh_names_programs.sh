#!/usr/bin/env bash
# run.sh has an entry for every program of apps/programs.txt and for nothing
# else: a program added to the list is added there too.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/programs.sh
entries=$(sed -n 's/^    \([a-z_0-9]*\)) ;;.*/\1/p' run.sh)
status=0
for program in "${programs[@]}"; do
    if ! grep -qx "$program" <<<"$entries"; then
        echo "run.sh has no entry for '$program' (apps/programs.txt lists it)"
        status=1
    fi
done
for entry in $entries; do
    if [ -z "${program_folder[$entry]+set}" ]; then
        echo "run.sh has an entry for '$entry', which apps/programs.txt does not list"
        status=1
    fi
done
exit "$status"
