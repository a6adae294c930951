#!/usr/bin/env bash
# ensure_packages with a package that is not installed, an apt-get that
# always fails and a sudo that runs its command: it says which packages it
# installs, then, after the failure, the command to run by hand.
#   failed_install.sh <repository>
set -uo pipefail
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
printf '#!/bin/sh\nexit 100\n' >"$stubs/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$stubs/sudo"
chmod +x "$stubs/apt-get" "$stubs/sudo"
cd "$1" || exit 1
output=$(PATH="$stubs:$PATH" bash -c 'source scripts/packages.sh && ensure_packages zolka-no-such-package' 2>&1)
status=$?
printf '%s\n' "$output"
# The list is named by its full path (the repository's, as a regular expression).
here=$(printf '%s' "$PWD" | sed 's/[][\.*^$(){}?+|]/\\&/g')
expected="^Installing the missing Debian packages: zolka-no-such-package
Installing them failed. Install them by hand, then run this again:
  (sudo )?apt-get update && (sudo )?apt-get install zolka-no-such-package
\($here/scripts/packages.sh lists what each build needs\)$"
if [ "$status" -ne 1 ] || ! [[ $output =~ $expected ]]; then
    echo "FAILED: exit status $status (expected 1), or the output does not match: $expected"
    exit 1
fi
