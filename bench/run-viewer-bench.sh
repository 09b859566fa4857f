#!/usr/bin/env bash
# Builds the viewer benchmark optimised (build/bench) and runs it under an X
# server of its own (tests/harness/with-xvfb.sh picks a free display).
# Arguments go to the benchmark: [--repeat R] [--only viewer|list] [N ...]
# (default: one repetition of N = 1,000 and 100,000).  It prints one
# "name value" line per figure and repetition, then the medians.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DXOMB_TESTS=OFF -DXOMB_BENCH=ON >/dev/null
cmake --build build/bench -j 5 --target viewer_bench >/dev/null
export LANG=C.UTF-8
export XOMBRELAY_PROBLEM_LOG="$PWD/build/bench/problems.log"
# The benchmark and its X server on one processor, as bench/run-all.sh runs them.
pin=""
if command -v taskset >/dev/null; then pin="taskset -c $(($(nproc) - 1))"; fi
exec $pin tests/harness/with-xvfb.sh 89 build/bench/bench/viewer_bench "$@"
