#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
stage_start=$(date +%s)
stage() {
  local now
  now=$(date +%s)
  echo "== $1 took $((now - stage_start)) s"
  stage_start=$now
}
./tools/install-deps.sh --tests
stage "installing packages"
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXOMB_SANITIZE=ON >/dev/null
stage "configuring"
cmake --build build/test -j "$jobs"
stage "building"
status=0
ctest --test-dir build/test --output-on-failure -j "$jobs" || status=$?
stage "testing"
exit $status
