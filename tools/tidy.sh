#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the sources of a build
# tree's compile database, in parallel. Any finding fails the run.
#
#   tools/tidy.sh [BUILD_DIR] [FILE...]   (default build/test, every source)
#
# DEWLANE_TIDY_JOBS sets the number of parallel runs (default: the cores).
# Without clang-tidy the check is skipped with a message.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
build="${1:-build/test}"
shift || true

if ! command -v clang-tidy >/dev/null 2>&1; then
    echo "[tidy] clang-tidy is not installed: the lint check is skipped"
    exit 0
fi
if [ ! -f "$build/compile_commands.json" ]; then
    echo "[tidy] no compile database in $build (configure the build first)" >&2
    exit 1
fi

files=("$@")
if [ ${#files[@]} -eq 0 ]; then
    # Every source of the database that is part of this tree.
    mapfile -t files < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" |
        grep -F "$PWD/" | sort -u)
fi
jobs="${DEWLANE_TIDY_JOBS:-$(nproc)}"
echo "[tidy] clang-tidy on ${#files[@]} files, $jobs at a time"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# The database holds GCC's flags: clang is told to ignore the ones it does
# not know and its own compiler warnings (the build reports those); only the
# checks' findings count.
if ! printf '%s\0' "${files[@]}" |
    xargs -0 -P "$jobs" -n 4 clang-tidy -p "$build" --quiet \
        --extra-arg=-Wno-unknown-warning-option --extra-arg=-Wno-everything >"$log" 2>&1; then
    grep -E "(warning|error):" "$log" | grep -v "warnings generated" | sort -u >&2 || cat "$log" >&2
    echo "[tidy] findings above (run tools/tidy.sh $build FILE to check one file)" >&2
    exit 1
fi
echo "[tidy] clean"
