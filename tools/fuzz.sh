#!/usr/bin/env bash
# Runs every fuzz target of a clang tree for a while, all at once, each over
# a copy of its seed corpus (fuzz/corpus/<name>/) and the inputs that once
# broke it (fuzz/crashers/<name>/). A crash, a leak, a broken property or an
# input that takes over a minute fails the run; the input that did it is
# kept and named. The inputs found meanwhile are thrown away with the copy.
#
#   tools/fuzz.sh [BUILD_DIR] [SECONDS]   (default build/clang, 30)
#
# A fixed input goes into fuzz/crashers/<name>/, where the test run replays
# it with the corpus.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
build="${1:-build/clang}"
seconds="${2:-30}"

shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
    echo "[fuzz] no fuzz targets in $build/fuzz (a clang tree builds them)" >&2
    exit 1
fi
work="$(mktemp -d)"
declare -A pids
for target in "${targets[@]}"; do
    [ -x "$target" ] || continue
    name="${target##*/fuzz_}"
    mkdir -p "$work/$name/corpus" "$work/$name/found"
    cp fuzz/corpus/"$name"/* "$work/$name/corpus/"
    inputs=("$work/$name/corpus")
    [ -d "fuzz/crashers/$name" ] && inputs+=("fuzz/crashers/$name")
    "$target" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
        -artifact_prefix="$work/$name/found/" "${inputs[@]}" >"$work/$name/log.txt" 2>&1 &
    pids[$name]=$!
done
echo "[fuzz] ${!pids[*]}: ${seconds} s each"
bad=0
for name in "${!pids[@]}"; do
    if wait "${pids[$name]}"; then
        runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name/log.txt")"
        echo "[fuzz] $name: ${runs:-?} inputs, nothing broke"
    else
        bad=1
        echo "[fuzz] $name broke (log: $work/$name/log.txt):" >&2
        grep -E "ERROR|fuzz property broken|SUMMARY|Test unit written" "$work/$name/log.txt" |
            head -20 >&2 || tail -20 "$work/$name/log.txt" >&2
        echo "[fuzz] the input is in $work/$name/found/; once fixed, keep it in fuzz/crashers/$name/" >&2
    fi
done
if [ "$bad" -eq 0 ]; then
    rm -rf "$work"
fi
exit "$bad"
