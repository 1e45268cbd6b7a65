#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Sourced by run.sh and test.sh; works as root and as a user with sudo.

DEWLANE_PACKAGES=(
    build-essential cmake pkg-config clang-format python3
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    nlohmann-json3-dev libsodium-dev libpcre2-dev fonts-unifont
    libgtest-dev libgmock-dev libbenchmark-dev
)
# What the whole check (test.sh) needs besides: the second compiler, its
# fuzzing runtime and the lint, and a compiler cache and a faster linker
# (the build uses them whenever they are present).
DEWLANE_CHECK_PACKAGES=(clang libclang-rt-dev clang-tidy ccache lld)

dewlane_install_deps() {
    local missing=()
    local pkg
    for pkg in "${DEWLANE_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "[deps] installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo="sudo"
        else
            echo "[deps] missing packages and no sudo: ${missing[*]}" >&2
            return 1
        fi
    fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
