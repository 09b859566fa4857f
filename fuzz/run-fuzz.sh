#!/usr/bin/env bash
# Builds the libFuzzer targets (build/fuzz, clang++-14 with the address and
# undefined-behaviour sanitizers), writes each target's seeds from the answers
# of the sample domain and of a small generated domain, shows what the seeds
# reach (coverage, and the records their answers insert), then runs every
# target at the same time for the given number of seconds (default 60).
#
#   fuzz/run-fuzz.sh [seconds]
#
# Exit status 1 when a target found a crash, a hang or a leak; its input is
# kept in build/fuzz/run/artifacts/ and its log in build/fuzz/run/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
loaders=(conn lu partner services domain node dispatch)
# The parsers, whose seeds are kept in fuzz/corpus/<target> (with every
# input that ever found a fault).
parsers=(files control dial names format help)
targets=("${loaders[@]}" "${parsers[@]}")
jobs=$(nproc 2>/dev/null || echo 4)
compiler=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$compiler" ]; then
  echo "fuzz: clang++ is missing (tools/install-deps.sh installs it)" >&2
  exit 1
fi
cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXOMB_FUZZ=ON \
  -DXOMB_TESTS=OFF >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzz_targets >/dev/null

run=build/fuzz/run
rm -rf "$run"
mkdir -p "$run/seeds" "$run/corpus" "$run/artifacts" "$run/logs"
cp -r sim "$run/sample"
build/fuzz/tools/gendomain "$run/generated" --nodes 2 --pus 2 --lus 8 --lu62 2 --partners 2 --tps 2 --users 3 >/dev/null
export XOMBRELAY_CATALOG="$PWD/build/fuzz/nls/sna.cat"
export XOMBRELAY_PROBLEM_LOG="$PWD/$run/problems.log"
export XOMB_FUZZ_DOMAIN="$PWD/$run/sample"
export LANG=C.UTF-8
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== seeds: what each target's seeds reach"
for t in "${parsers[@]}"; do
  mkdir -p "$run/seeds/$t"
  cp fuzz/corpus/"$t"/* "$run/seeds/$t"/ 2>/dev/null || true
done
for t in "${loaders[@]}"; do
  XOMB_FUZZ_WRITE_SEEDS="$run/seeds/$t" XOMB_FUZZ_GENERATED="$PWD/$run/generated" "build/fuzz/fuzz/fuzz_$t" \
    >"$run/logs/$t.seeds" 2>&1
  XOMB_FUZZ_REPORT=1 "build/fuzz/fuzz/fuzz_$t" -runs=0 "$run/seeds/$t" >>"$run/logs/$t.seeds" 2>&1
  cov=$(grep -o 'INITED cov: [0-9]* ft: [0-9]*' "$run/logs/$t.seeds" | head -1)
  echo "$t: $(grep -c . <(ls "$run/seeds/$t")) seeds, $cov; $(grep -h '^fuzz .*inputs' "$run/logs/$t.seeds" | sed 's/^fuzz [a-z]*: //')"
done

echo "== fuzzing every target for $seconds s at the same time"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$run/corpus/$t"
  "build/fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 -print_final_stats=1 \
    -artifact_prefix="$run/artifacts/$t-" "$run/corpus/$t" "$run/seeds/$t" >"$run/logs/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  rc=0
  wait "${pids[$i]}" || rc=$?
  last=$(grep -E '^#[0-9]+' "$run/logs/$t.log" | tail -1 | grep -o 'cov: [0-9]* ft: [0-9]*' || true)
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$run/logs/$t.log" | grep -o '[0-9]*$' || echo "?")
  if [ "$rc" -ne 0 ]; then
    echo "$t: FAILED (exit $rc) after $execs inputs, $last; see $run/logs/$t.log"
    ls "$run/artifacts/$t-"* 2>/dev/null || true
    status=1
  else
    echo "$t: ok, $execs inputs, $last"
  fi
done
exit $status
