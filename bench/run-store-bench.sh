#!/usr/bin/env bash
# The store benchmark: builds an optimised build/bench, generates a domain of
# about 10,000 and one of about 100,000 records, and prints the headless store
# build against its std::multiset baseline (CPU time, and callgrind instruction
# counts at 10,000 records), the memory the store allocates, the growth of the
# build cost per record, and the program's start-up against a minimal Motif
# program, each with its goal.  Exit status 1 when a goal is missed.
#
#   bench/run-store-bench.sh [--repeat R] [--no-callgrind]
set -euo pipefail
cd "$(dirname "$0")/.."
repeat=3
callgrind=1
while [ $# -gt 0 ]; do
  case $1 in
    --repeat) repeat=$2; shift 2 ;;
    --no-callgrind) callgrind=0; shift ;;
    *) echo "usage: $0 [--repeat R] [--no-callgrind]" >&2; exit 2 ;;
  esac
done
./tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DXOMB_TESTS=OFF -DXOMB_BENCH=ON >/dev/null
cmake --build build/bench -j "$jobs" >/dev/null
b=build/bench
work=$b/store-bench
rm -rf "$work"
mkdir -p "$work"
export LANG=C.UTF-8
export XOMBRELAY_CATALOG="$PWD/$b/nls/sna.cat"
export XOMBRELAY_PROBLEM_LOG="$PWD/$work/problems.log"
$b/tools/gendomain "$work/d10k" --pus 2 >/dev/null
$b/tools/gendomain "$work/d100k" >/dev/null

echo "== store build, 10,000 LU records (best of $repeat)"
$b/bench/store_bench "$work/d10k" --repeat "$repeat" | tee "$work/10k.txt"
echo "== store build, 100,000 LU records (one build)"
$b/bench/store_bench "$work/d100k" --repeat 1 | tee "$work/100k.txt"

ir_store=- ir_base=-
if [ "$callgrind" = 1 ]; then
  echo "== callgrind, 10,000 LU records"
  for side in store baseline; do
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/callgrind.$side" \
      $b/bench/store_bench "$work/d10k" --only $side >/dev/null 2>"$work/callgrind.$side.log"
    grep -h 'Collected' "$work/callgrind.$side.log"
  done
  ir_store=$(grep -o 'Collected : [0-9]*' "$work/callgrind.store.log" | grep -o '[0-9]*$')
  ir_base=$(grep -o 'Collected : [0-9]*' "$work/callgrind.baseline.log" | grep -o '[0-9]*$')
fi

echo "== start-up to the first window (best of 5)"
cp -r sim "$work/domain"
tests/harness/with-xvfb.sh 89 bash -c "
  for i in 1 2 3 4 5; do
    XOMBRELAY_DOMAIN='$work/domain' UIDPATH='$PWD/$b/uid/%U%S' $b/bench/first_map $b/vga/xombrelay > '$work/one.txt'
    sed 's/^/program /' '$work/one.txt'
    size=\$(sed -n 's/^window \\([0-9]*\\)x\\([0-9]*\\)$/\\1 \\2/p' '$work/one.txt')
    $b/bench/first_map $b/bench/minimal_motif \$size | sed 's/^/minimal /'
  done" > "$work/startup.txt"
cat "$work/startup.txt"

awk -v ir_store="$ir_store" -v ir_base="$ir_base" '
  FILENAME ~ /10k.txt$/ && FILENAME !~ /100k/ { a[$1] = $2 }
  FILENAME ~ /100k.txt$/ { c[$1] = $2 }
  FILENAME ~ /startup.txt$/ {
    key = $1 "_" $2
    if (!(key in s) || $3 < s[key]) s[key] = $3
  }
  function row(what, value, goal, met) {
    printf "%-58s %14s  %-10s %s\n", what, value, goal, met ? "met" : "MISSED"
    if (!met) missed = 1
  }
  END {
    sa = a["store_cpu_s"] / a["records"] * 1e6;  ba = a["baseline_cpu_s"] / a["baseline_entries"] * 1e6
    sc = c["store_cpu_s"] / c["records"] * 1e6;  bc = c["baseline_cpu_s"] / c["baseline_entries"] * 1e6
    printf "\n%-58s %14s  %-10s %s\n", "figure", "measured", "goal", ""
    printf "%-58s %14d\n", "records in the store, 10k domain", a["records"]
    printf "%-58s %14d\n", "records in the store, 100k domain", c["records"]
    printf "%-58s %14.2f\n", "store build, us CPU per record, 10k", sa
    printf "%-58s %14.3f\n", "baseline (walk + std::multiset), us CPU per entry, 10k", ba
    printf "%-58s %14.2f\n", "store build, us CPU per record, 100k", sc
    printf "%-58s %14.3f\n", "baseline (walk + std::multiset), us CPU per entry, 100k", bc
    row("build/baseline per record, CPU, 10k", sprintf("%.1f", sa / ba), "<= 4", sa / ba <= 4)
    row("build/baseline per record, CPU, 100k", sprintf("%.1f", sc / bc), "<= 4", sc / bc <= 4)
    if (ir_store != "-") {
      is = ir_store / a["records"]; ib = ir_base / a["baseline_entries"]
      printf "%-58s %14.0f\n", "store build, instructions per record, 10k", is
      printf "%-58s %14.0f\n", "baseline, instructions per entry, 10k", ib
      row("build/baseline per record, instructions, 10k", sprintf("%.1f", is / ib), "<= 4", is / ib <= 4)
    }
    row("build cost per record, 100k / 10k (CPU)", sprintf("%.2f", sc / sa), "<= 1.5", sc / sa <= 1.5)
    printf "%-58s %14d\n", "store heap bytes (chunks), 100k", c["store_heap_bytes"]
    printf "%-58s %14d\n", "answer entry bytes its records keep, 100k", c["entry_bytes"]
    printf "%-58s %14d\n", "baseline std::multiset heap bytes, 100k", c["baseline_heap_bytes"]
    row("store heap / entry bytes kept, 100k", sprintf("%.2f", c["store_heap_bytes"] / c["entry_bytes"]), "<= 2",
        c["store_heap_bytes"] / c["entry_bytes"] <= 2)
    printf "%-58s %14.1f\n", "start-up to first window, program, ms (wall)", s["program_wall_ms"]
    printf "%-58s %14.1f\n", "start-up to first window, minimal Motif program, ms (wall)", s["minimal_wall_ms"]
    printf "%-58s %14.1f\n", "start-up CPU, program, ms", s["program_cpu_ms"]
    printf "%-58s %14.1f\n", "start-up CPU, minimal Motif program, ms", s["minimal_cpu_ms"]
    row("start-up program/minimal (wall)", sprintf("%.2f", s["program_wall_ms"] / s["minimal_wall_ms"]), "<= 3",
        s["program_wall_ms"] / s["minimal_wall_ms"] <= 3)
    exit missed
  }' "$work/10k.txt" "$work/100k.txt" "$work/startup.txt"
