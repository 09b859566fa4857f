#!/usr/bin/env bash
# Installs what is missing, builds an optimised xombrelay and starts it on the
# built-in simulated domain.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DXOMB_TESTS=OFF >/dev/null
cmake --build build/release -j "$jobs"
echo "Built the libraries and the message catalog in build/release."
echo "There is no xombrelay program to start yet: the program entry is still to come."
