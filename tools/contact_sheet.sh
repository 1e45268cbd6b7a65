#!/usr/bin/env bash
# The contact sheet: every screen, dialog and tip of the game as a player
# meets them, in both languages (zh, en) and at two window sizes (800x450,
# 1920x1080), as screenshots in one folder.
#
# Each tour in tools/contact_sheet/*.txt is an automation script that presses
# through the game as a player would and takes window screenshots on the way.
# A tour starts from a fresh archive that holds only the settings (the
# language and the window size of the pass), so it begins as a new game
# does; tours that need the test record write it first with the test tool's
# button (the test build has it). A tour may carry a line "# options: ARGS"
# (extra options, paths from the repository's root: a battle from a
# battle-run record for the rooms a new game reaches late). A tour may
# instead name a scenario of tests/scenarios with a line "# scenario: NAME":
# that script is played with its own options, its screenshots taken of the
# window (a run's rooms, map, shop, bag and events, pressed through as the
# scenario does).
#
# Every picture lands in OUT as <tour>_<shot>_<lang>_<size>.png, so one screen
# in its four forms lies side by side; each run's log is OUT/logs/. The sheet
# fails (exit 1) when a tour fails, logs an error or meets a picture that
# nothing draws.
#
# Usage: tools/contact_sheet.sh [OUT] [TOUR ...]   (OUT: build/contact_sheet;
# tours by name, e.g. new_game; all of them by default). DEWLANE_EXE and
# DEWLANE_ARCHIVE pick other builds; CONTACT_JOBS runs that many games at
# once (2 by default).
set -euo pipefail
root="$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)"
out="$(readlink -m "${1:-$root/build/contact_sheet}")"
shift || true
exe="${DEWLANE_EXE:-$root/build/test/dewlane}"
archive="${DEWLANE_ARCHIVE:-$root/build/test/tools/dewlane-archive/dewlane-archive}"
jobs="${CONTACT_JOBS:-2}"
[ -x "$exe" ] && [ -x "$archive" ] || {
    echo "build the test tree first (./test.sh)" >&2
    exit 2
}
tours=()
if [ $# -gt 0 ]; then
    for t in "$@"; do tours+=("$root/tools/contact_sheet/$t.txt"); done
else
    tours=("$root"/tools/contact_sheet/*.txt)
fi
mkdir -p "$out/logs"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# One tour in one language at one size, in a folder of its own.
play() {
    local tour="$1" lang="$2" size="$3"
    local name
    name="$(basename "$tour" .txt)"
    local work
    work="$(mktemp -d)"
    mkdir -p "$work/data/game" "$work/shots"
    cat >"$work/root.json" <<JSON
{"version": "0.5.2", "notice": "1970.01.01", "battlegamespeed": 1.0, "sound": 8,
 "showMod": 3, "resolution": "$size", "trans": "$lang", "latestCurrentGameIdx": 0,
 "game": [{"type": "empty"}, {"type": "empty"}, {"type": "empty"}, {"type": "empty"}],
 "handbook": [{}, {}, {}, {}]}
JSON
    "$archive" encode "$work/root.json" "$work/data/game/game_data.dat" >/dev/null
    # A tour that names a scenario plays that script, with its options.
    local script="$tour" scenario
    scenario="$(sed -n 's/^# scenario: //p' "$tour" | head -1)"
    [ -z "$scenario" ] || script="$root/tests/scenarios/$scenario.txt"
    local options
    options="$(sed -n 's/^# options: //p' "$script" | head -1)"
    options="${options//\$SCENARIOS/tests/scenarios}"
    local log="$out/logs/${name}_${lang}_${size}.log"
    local status=ok
    # The options name files from the repository's root.
    (cd "$root" && "$exe" --headless --seed 1 --data-dir "$work/data" $options \
        --script <(sed "s#^screenshot \([^ ]*\).*#screenshot $work/shots/\1#" "$script") >"$log" 2>&1) ||
        status="exit $?"
    if [ "$status" = ok ] && grep -q "no image file" "$log"; then
        status="pictures nothing draws: $(grep -o 'for "[^"]*"' "$log" | sort -u | tr '\n' ' ')"
    fi
    local count=0
    if [ -d "$work/shots" ]; then
        for shot in "$work"/shots/*.png; do
            [ -e "$shot" ] || continue
            mv "$shot" "$out/${name}_$(basename "$shot" .png)_${lang}_${size}.png"
            count=$((count + 1))
        done
    fi
    rm -rf "$work"
    echo "$name $lang $size: $count shots ($status)"
    [ "$status" = ok ]
}

bad=0
running=0
for tour in "${tours[@]}"; do
    [ -f "$tour" ] || { echo "no tour $tour" >&2; bad=1; continue; }
    for lang in zh en; do
        for size in 800x450 1920x1080; do
            play "$tour" "$lang" "$size" &
            running=$((running + 1))
            if [ "$running" -ge "$jobs" ]; then
                wait -n || bad=1
                running=$((running - 1))
            fi
        done
    done
done
while [ "$running" -gt 0 ]; do
    wait -n || bad=1
    running=$((running - 1))
done
echo "contact sheet in $out: $(ls "$out"/*.png 2>/dev/null | wc -l) pictures"
exit "$bad"
