#!/usr/bin/env bash
# Installs what is missing, builds a Release tree and starts the game.
# Every argument is passed on to the game.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"
source tools/deps.sh
dewlane_install_deps
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" --target dewlane
exec build/release/dewlane "$@"
