#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the sources of a build
# tree's compile database, in parallel, keeping the results of clean files
# (tools/tidy.py says how). Any finding fails the run.
#
#   tools/tidy.sh [BUILD_DIR] [FILE...]   (default build/test, every source)
#
# DEWLANE_TIDY_JOBS sets the number of parallel runs (default: the cores);
# DEWLANE_TIDY_CACHE=off checks every file afresh.
set -euo pipefail
exec python3 "$(dirname "$(readlink -f "$0")")/tidy.py" "$@"
