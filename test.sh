#!/usr/bin/env bash
# Installs what is missing, checks the order of the layers
# (tools/check_layers.py) and the formatting, builds a Debug tree with
# AddressSanitizer and UndefinedBehaviorSanitizer, runs every test and the
# lint step (tools/tidy.sh: clang-tidy with the checks of .clang-tidy).
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"
source tools/deps.sh
dewlane_install_deps

echo "[test] checking the order of the layers (tools/check_layers.py)"
python3 tools/check_layers.py

echo "[test] checking formatting"
unformatted=()
while IFS= read -r -d '' f; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
        unformatted+=("$f")
    fi
done < <(git ls-files -z -- '*.cpp' '*.h' '*.hpp' 2>/dev/null)
if [ ${#unformatted[@]} -ne 0 ]; then
    echo "[test] not formatted (run clang-format -i):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DDEWLANE_SANITIZE=ON >/dev/null
cmake --build build/test -j"$(nproc)"

export SDL_VIDEODRIVER=dummy
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build/test
ctest --output-on-failure -j"$(nproc)"
cd ../..

# A player never meets a placeholder: a run whose log names a picture that
# nothing draws fails the gate.
check_pictures() {
    if grep -q "no image file" "$1"; then
        grep "no image file" "$1" | sort -u >&2
        echo "[test] the autoplay bot met pictures that nothing draws (log: $1)" >&2
        exit 1
    fi
}

echo "[test] autoplay: 3 runs of the test record with seed 1"
autoplay_dir="$(mktemp -d)"
if ! build/test/dewlane --headless --seed 1 --data-dir "$autoplay_dir" --autoplay 3 \
    --autoplay-record >"$autoplay_dir/out.txt" 2>&1; then
    grep -E "ERROR|Autoplay" "$autoplay_dir/out.txt" | tail -20 >&2
    echo "[test] the autoplay bot logged an error or got stuck (log: $autoplay_dir/out.txt)" >&2
    exit 1
fi
grep '^\[Autoplay\] runs' "$autoplay_dir/out.txt"
check_pictures "$autoplay_dir/out.txt"
rm -rf "$autoplay_dir"

echo "[test] autoplay: a new game, its opening fight and one run from the camp, seed 1"
autoplay_dir="$(mktemp -d)"
if ! build/test/dewlane --headless --seed 1 --data-dir "$autoplay_dir" --autoplay 2 \
    >"$autoplay_dir/out.txt" 2>&1; then
    grep -E "ERROR|Autoplay" "$autoplay_dir/out.txt" | tail -20 >&2
    echo "[test] the autoplay bot logged an error or got stuck (log: $autoplay_dir/out.txt)" >&2
    exit 1
fi
grep '^\[Autoplay\] runs' "$autoplay_dir/out.txt"
check_pictures "$autoplay_dir/out.txt"
rm -rf "$autoplay_dir"

echo "[test] lint (clang-tidy)"
tools/tidy.sh build/test
