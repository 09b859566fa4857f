#!/usr/bin/env bash
# Builds the viewer benchmark optimised (build/bench) and runs it under an X
# server of its own.  Arguments go to the benchmark: [--repeat R] [N ...]
# (default: best of 5 runs of N = 1,000 and 100,000).
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DXOMB_TESTS=OFF -DXOMB_BENCH=ON >/dev/null
cmake --build build/bench -j "$jobs" --target viewer_bench >/dev/null
export LANG=C.UTF-8
export XOMBRELAY_PROBLEM_LOG="$PWD/build/bench/problems.log"
exec tests/harness/with-xvfb.sh 89 build/bench/bench/viewer_bench "$@"
