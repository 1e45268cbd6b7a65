#!/usr/bin/env bash
# The whole check of a change; CI runs it on a clean clone. It installs what
# is missing, then runs one step per check and stops at the first that fails:
#
#   layers      the order of the layers (tools/check_layers.py)
#   format      clang-format over every source
#   build       the Debug tree with AddressSanitizer and UBSan (GCC), build/test
#   tests       every test (ctest, a few processes) in a shuffled order, with
#               the autoplay bot playing beside them
#   clang       the game, tests, benchmarks and fuzz targets with clang, build/clang
#   lint        clang-tidy (tools/tidy.sh), with the fuzz targets running beside it
#
# Warnings fail both builds. Each step prints its time, and the end a table.
#
#   DEWLANE_TEST_SEED=N   repeats the order of the tests of an earlier run
#   DEWLANE_FUZZ_SECONDS  how long each fuzz target runs (default 30)
#   DEWLANE_JOBS          parallel jobs of every step (default: the cores; fewer
#                         on a machine shared with other builds)
#
# Compiler results are kept by ccache (installed with the rest) and lint
# results by tools/tidy.py, both in the user's cache folder, so a second run,
# in this checkout or another one, rebuilds and rechecks only what changed.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"
source tools/deps.sh
dewlane_install_deps "${DEWLANE_CHECK_PACKAGES[@]}"

jobs="${DEWLANE_JOBS:-$(nproc)}"
export DEWLANE_TIDY_JOBS="${DEWLANE_TIDY_JOBS:-$jobs}"
export SDL_VIDEODRIVER=dummy
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Paths inside the checkout are hashed relative to it, so another clone of
# the same code hits the same cache entries.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"

started=$SECONDS
timings=()

# step NAME FUNCTION: runs one check, timed.
step() {
    local name="$1" t0=$SECONDS
    echo "[test] ---- $name"
    "$2"
    timings+=("$(printf '%-8s %4d s' "$name" $((SECONDS - t0)))")
}

check_layers() {
    python3 tools/check_layers.py
}

check_format() {
    local unformatted
    unformatted="$(git ls-files -z -- '*.cpp' '*.h' '*.hpp' |
        xargs -0 -n 40 -P "$jobs" clang-format --dry-run --Werror 2>&1 |
        sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' |
        sort -u || true)"
    if [ -n "$unformatted" ]; then
        echo "[test] not formatted (run clang-format -i):" >&2
        sed 's/^/  /' <<<"$unformatted" >&2
        return 1
    fi
}

build_gcc() {
    cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DDEWLANE_SANITIZE=ON >/dev/null
    cmake --build build/test -j"$jobs"
}

# A player never meets a placeholder: a run whose log names a picture that
# nothing draws fails the gate.
check_pictures() {
    if grep -q "no image file" "$1"; then
        grep "no image file" "$1" | sort -u >&2
        echo "[test] the autoplay bot met pictures that nothing draws (log: $1)" >&2
        return 1
    fi
}

# The bot plays two sessions beside the tests; their ends are read after.
autoplay_dir=""
start_autoplay() {
    autoplay_dir="$(mktemp -d)"
    mkdir -p "$autoplay_dir/record" "$autoplay_dir/camp"
    # 3 runs of the test record; a new game, its opening fight and one run
    # from the camp.
    build/test/dewlane --headless --seed 1 --data-dir "$autoplay_dir/record" --autoplay 3 \
        --autoplay-record >"$autoplay_dir/record.txt" 2>&1 &
    autoplay_record=$!
    build/test/dewlane --headless --seed 1 --data-dir "$autoplay_dir/camp" --autoplay 2 \
        >"$autoplay_dir/camp.txt" 2>&1 &
    autoplay_camp=$!
}
finish_autoplay() {
    local bad=0 run pid
    for run in record camp; do
        pid="autoplay_$run"
        if ! wait "${!pid}"; then
            grep -E "ERROR|Autoplay" "$autoplay_dir/$run.txt" | tail -20 >&2
            echo "[test] the autoplay bot ($run) logged an error or got stuck" \
                "(log: $autoplay_dir/$run.txt)" >&2
            bad=1
        else
            echo "[test] autoplay ($run): $(grep '^\[Autoplay\] runs' "$autoplay_dir/$run.txt")"
            check_pictures "$autoplay_dir/$run.txt" || bad=1
        fi
    done
    [ "$bad" -eq 0 ] && rm -rf "$autoplay_dir"
    return "$bad"
}

run_tests() {
    local seed="${DEWLANE_TEST_SEED:-$((RANDOM % 99999 + 1))}" failed=0
    echo "[test] tests in a shuffled order, seed $seed (DEWLANE_TEST_SEED=$seed repeats it)"
    start_autoplay
    (cd build/test && GTEST_SHUFFLE=1 GTEST_RANDOM_SEED="$seed" \
        ctest --output-on-failure -j"$jobs") || failed=1
    finish_autoplay || failed=1
    return "$failed"
}

build_clang() {
    CC=clang CXX=clang++ cmake -S . -B build/clang -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_FLAGS_DEBUG=-g0 -DCMAKE_CXX_FLAGS_DEBUG=-g0 >/dev/null
    cmake --build build/clang -j"$jobs"
}

lint() {
    local fuzz_log failed=0
    fuzz_log="$(mktemp)"
    tools/fuzz.sh build/clang "${DEWLANE_FUZZ_SECONDS:-30}" >"$fuzz_log" 2>&1 &
    local fuzz=$!
    tools/tidy.sh build/test || failed=1
    wait "$fuzz" || failed=1
    cat "$fuzz_log"
    rm -f "$fuzz_log"
    return "$failed"
}

step layers check_layers
step format check_format
step build build_gcc
step tests run_tests
step clang build_clang
step lint lint

echo "[test] all checks passed in $((SECONDS - started)) s:"
printf '  %s\n' "${timings[@]}"
