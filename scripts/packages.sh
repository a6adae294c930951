# Installs the Debian packages a build needs, only those that are missing.
# Sourced by test.sh, run.sh and the scripts of scripts/, from the
# repository's top folder.

# The simulated board's build (./run.sh): the compiler, the build tools, the
# libraries the simulator and its tests link, python3 for the build's scripts,
# and each run's own network (ip, unshare, flock).
zolka_sim_packages=(
    cmake ninja-build g++ libgtest-dev
    libpng-dev libsdl2-dev libyaml-cpp-dev
    python3
    iproute2 util-linux
)
# Everything ./test.sh builds and runs: the simulated board's, the window
# tests' virtual display (x11-utils: they read titles and places), the chip
# images' toolchain, QEMU, and the fuzz targets' clang with libFuzzer and the
# sanitizers' runtimes.
zolka_build_packages=(
    "${zolka_sim_packages[@]}"
    xvfb xauth x11-utils
    gcc-arm-none-eabi libnewlib-arm-none-eabi libstdc++-arm-none-eabi-newlib
    qemu-system-arm
    clang libclang-rt-14-dev
)

# ensure_packages <package>...: installs those that are missing, saying which
# first; when that fails, says what to run by hand (and names this file by
# its full path: the script may have been started from another folder).
ensure_packages() {
    local missing=()
    local package status
    local -A installed=()
    # One question to dpkg for them all (a package it does not know is missing).
    while read -r package status; do
        [ "$status" = "install ok installed" ] && installed[$package]=1
    done < <(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null || true)
    for package in "$@"; do
        [ -n "${installed[$package]:-}" ] || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing the missing Debian packages: ${missing[*]}" >&2
    local sudo=() by_hand=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
        by_hand="sudo "
    fi
    if ! { "${sudo[@]}" apt-get update -qq &&
           "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; }; then
        echo "Installing them failed. Install them by hand, then run this again:" >&2
        echo "  ${by_hand}apt-get update && ${by_hand}apt-get install ${missing[*]}" >&2
        echo "($PWD/scripts/packages.sh lists what each build needs)" >&2
        return 1
    fi
}
