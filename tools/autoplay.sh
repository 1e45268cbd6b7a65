#!/usr/bin/env bash
# Plays many autoplay runs over several seeds with the test build and prints
# each seed's figures line; exits non-zero when any seed logged an error,
# got stuck or met a picture that nothing draws.
# Usage: tools/autoplay.sh [RUNS_PER_SEED] [SEEDS] [--autoplay-record]
# (DEWLANE_EXE picks another build, e.g. build/release/dewlane).
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
runs="${1:-10}"
seeds="${2:-10}"
record="${3:-}"
exe="${DEWLANE_EXE:-build/test/dewlane}"
[ -x "$exe" ] || { echo "build the test tree first (./test.sh)" >&2; exit 2; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
bad=0
for seed in $(seq 1 "$seeds"); do
    data="$(mktemp -d)"
    if "$exe" --headless --seed "$seed" --data-dir "$data" --autoplay "$runs" $record \
        >"$data/out.txt" 2>&1; then
        status=ok
    else
        status="exit $?"
        bad=1
    fi
    # A placeholder picture met on the way fails the seed too.
    if [ "$status" = ok ] && grep -q "no image file" "$data/out.txt"; then
        status="pictures nothing draws: $(grep -o 'for "[^"]*"' "$data/out.txt" | sort -u | tr '\n' ' ')"
        bad=1
    fi
    echo "seed $seed ($status): $(grep '^\[Autoplay\] runs' "$data/out.txt" | tail -1)"
    [ "$status" = ok ] && rm -rf "$data" || echo "  log kept in $data/out.txt"
done
exit "$bad"
