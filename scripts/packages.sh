# Installs the Debian packages the build needs, only those that are missing.
# Sourced by test.sh and run.sh.

zolka_build_packages=(
    cmake ninja-build g++ libgtest-dev
    gcc-arm-none-eabi libnewlib-arm-none-eabi libstdc++-arm-none-eabi-newlib
    qemu-system-arm
    libpng-dev libsdl2-dev xvfb xauth x11-utils libyaml-cpp-dev   # x11-utils: the window tests read titles and places
    iproute2 util-linux   # each run's own network (ip, unshare, flock)
    clang libclang-rt-14-dev   # the fuzz targets: libFuzzer and the sanitizers' runtimes
    python3   # the chip images' stack headroom check
)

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
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
