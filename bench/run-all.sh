#!/usr/bin/env bash
# The benchmarks in one command: builds an optimised build/bench, generates a
# domain of about 10,000 and one of about 100,000 LU records and prints one
# table of goal, figure, baseline, ratio and whether the goal is met; then
# the outline viewer against XmList (bench/viewer_bench.cpp) in a table of
# its own.
#
#   bench/run-all.sh [--quick] [--repeat R] [--report] [--no-callgrind]
#
# Each repetition runs store_bench once on each domain, one right after the
# other (paired processes).  Inside one store_bench process the figure and
# its baseline are measured side by side: the store build against the
# std::multiset baseline over the same answers, the end-to-end build (served
# by the simulated node software) against the replayed store build of the
# same answers.  A ratio is the median of the ratios of the repetitions, with
# their spread (lowest and highest); a goal is met when the median meets it.
# --quick: 2 repetitions (default 5).  --report: the exit status is 0 even
# when a goal is missed (continuous integration prints the table as a
# report); otherwise it is 1 then.  The store build is also counted in
# instructions (valgrind --tool=callgrind, the store build and the baseline
# each in a process of its own, collected around that side alone): a count
# does not depend on the machine's load, so it is taken once per size.
# --no-callgrind leaves the counts out.
set -euo pipefail
cd "$(dirname "$0")/.."
repeat=5
report=0
callgrind=1
while [ $# -gt 0 ]; do
  case $1 in
    --quick) repeat=2; shift ;;
    --repeat) repeat=$2; shift 2 ;;
    --report) report=1; shift ;;
    --no-callgrind) callgrind=0; shift ;;
    *) echo "usage: $0 [--quick] [--repeat R] [--report] [--no-callgrind]" >&2; exit 2 ;;
  esac
done
./tools/install-deps.sh
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DXOMB_TESTS=OFF -DXOMB_BENCH=ON >/dev/null
cmake --build build/bench -j 4 >/dev/null
b=build/bench
work=$b/run-all
rm -rf "$work"
mkdir -p "$work"
export LANG=C.UTF-8
export XOMBRELAY_CATALOG="$PWD/$b/nls/sna.cat"
export XOMBRELAY_PROBLEM_LOG="$PWD/$work/problems.log"
$b/tools/gendomain "$work/d10k" --pus 2 >/dev/null
$b/tools/gendomain "$work/d100k" >/dev/null

for r in $(seq 1 "$repeat"); do
  for size in 10k 100k; do
    $b/bench/store_bench "$work/d$size" --repeat 1 > "$work/$size.$r.txt"
  done
done

# The outline viewer against XmList: one viewer_bench process a repetition,
# under an X server of its own (a free display), both sides in that process.
# The benchmark and its server share one processor (the last), so that both
# sides run with the same placement instead of wherever the scheduler puts
# the two processes each time (that alone moved a figure by half).
pin=""
if command -v taskset >/dev/null; then pin="taskset -c $(($(nproc) - 1))"; fi
for r in $(seq 1 "$repeat"); do
  $pin tests/harness/with-xvfb.sh 89 $b/bench/viewer_bench --repeat 1 1000 100000 > "$work/viewer.$r.txt"
done

if [ "$callgrind" = 1 ] && command -v valgrind >/dev/null; then
  for size in 10k 100k; do
    for side in store baseline; do
      valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/callgrind.$size.$side" \
        $b/bench/store_bench "$work/d$size" --only $side >/dev/null 2>"$work/callgrind.$size.$side.log"
      echo "ir_$side $(grep -o 'Collected : [0-9]*' "$work/callgrind.$size.$side.log" | grep -o '[0-9]*$')"
    done > "$work/$size.ir.txt"
  done
fi

# The viewer's page redraw in instructions (callgrind), the benchmark and the
# X server each counted: the benchmark around its redraws alone, the server
# (run under callgrind through an Xvfb of this folder first on PATH) as the
# difference between a run with 200 more redraws and one without.
if [ "$callgrind" = 1 ] && command -v valgrind >/dev/null; then
  mkdir -p "$work/cgbin"
  printf '#!/bin/sh\nexec valgrind --tool=callgrind --callgrind-out-file="$XVFB_CALLGRIND_OUT" %s "$@"\n' \
    "$(command -v Xvfb)" > "$work/cgbin/Xvfb"
  chmod +x "$work/cgbin/Xvfb"
  extra=200
  redraws=$(sed -n 's/^constexpr int kRedraws = \([0-9]*\);.*/\1/p' bench/viewer_bench.cpp)
  total_ir() { grep -E '^(summary|totals):' "$1" | head -1 | awk '{print $2}'; }
  for side in viewer list; do
    for k in 0 $extra; do
      XVFB_CALLGRIND_OUT="$PWD/$work/xvfb.$side.$k.cg" PATH="$PWD/$work/cgbin:$PATH" \
        tests/harness/with-xvfb.sh 89 $b/bench/viewer_bench --only $side --extra-redraws $k 100000 >/dev/null
    done
    tests/harness/with-xvfb.sh 89 valgrind --tool=callgrind --callgrind-out-file="$work/client.$side.cg" \
      '--toggle-collect=*redraw_page*' $b/bench/viewer_bench --only $side --extra-redraws $extra 100000 \
      >/dev/null 2>"$work/client.$side.log"
    client=$(grep -o 'Collected : [0-9]*' "$work/client.$side.log" | grep -o '[0-9]*$')
    s0=$(total_ir "$work/xvfb.$side.0.cg")
    s1=$(total_ir "$work/xvfb.$side.$extra.cg")
    # The measured redraws (viewer_bench's kRedraws at each of three places)
    # and the extra ones.
    echo "${side}_redraw_client_ir $((client / (3 * redraws + extra)))"
    echo "${side}_redraw_server_ir $(((s1 - s0) / extra))"
  done > "$work/viewer.ir.txt"
fi

status=0
awk -v repeat="$repeat" '
  {
    split(FILENAME, p, "/"); split(p[length(p)], q, ".")
    v[q[1], q[2], $1] = $2
  }
  function per(size, r, what, count) { return v[size, r, what] / v[size, r, count] * 1e6 }
  # The median and spread of the per-repetition ratios in x[1..repeat].
  function summary(x,   i, j, t, n) {
    n = repeat
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (x[j] < x[i]) { t = x[i]; x[i] = x[j]; x[j] = t }
    lo = x[1]; hi = x[n]
    med = n % 2 ? x[(n + 1) / 2] : (x[n / 2] + x[n / 2 + 1]) / 2
  }
  function row(goal, figure, baseline, limit, x, unit) {
    summary(x)
    met = med <= limit
    if (!met) missed = 1
    printf "%-52s %12s %12s %7.2f  %-15s %s\n", goal, sprintf(unit, figure), sprintf(unit, baseline), med,
           sprintf("%.2f-%.2f", lo, hi), met ? "met" : "MISSED"
  }
  function mid(size, what, count,   i, y) {  # the median over the repetitions of a per-record figure
    for (i = 1; i <= repeat; ++i) y[i] = count == "" ? v[size, i, what] : per(size, i, what, count)
    summary(y)
    return med
  }
  END {
    printf "%-52s %12s %12s %7s  %-15s %s\n", "goal", "figure", "baseline", "ratio", "spread", ""
    for (i = 1; i <= repeat; ++i) x[i] = per("10k", i, "store_cpu_s", "records") / per("10k", i, "baseline_cpu_s", "baseline_entries")
    row("store build <= 4x baseline per record, CPU, 10k", mid("10k", "store_cpu_s", "records"),
        mid("10k", "baseline_cpu_s", "baseline_entries"), 4, x, "%.3f us")
    for (i = 1; i <= repeat; ++i) x[i] = per("100k", i, "store_cpu_s", "records") / per("100k", i, "baseline_cpu_s", "baseline_entries")
    row("store build <= 4x baseline per record, CPU, 100k", mid("100k", "store_cpu_s", "records"),
        mid("100k", "baseline_cpu_s", "baseline_entries"), 4, x, "%.3f us")
    for (s = 1; s <= 2; ++s) {  # instructions: one count each, no spread
      size = s == 1 ? "10k" : "100k"
      if ((size, "ir", "ir_store") in v && v[size, "ir", "ir_store"] > 0 && v[size, "ir", "ir_baseline"] > 0) {
        fig = v[size, "ir", "ir_store"] / v[size, 1, "records"]
        base = v[size, "ir", "ir_baseline"] / v[size, 1, "baseline_entries"]
        met = fig / base <= 4
        if (!met) missed = 1
        printf "%-52s %12s %12s %7.2f  %-15s %s\n", "store build <= 4x baseline per record, instr., " size,
               sprintf("%.0f Ir", fig), sprintf("%.0f Ir", base), fig / base, "(one count)", met ? "met" : "MISSED"
      }
    }
    for (i = 1; i <= repeat; ++i) x[i] = per("100k", i, "e2e_cpu_s", "records") / per("10k", i, "e2e_cpu_s", "records")
    row("end to end per record, 100k <= 1.5x 10k, CPU", mid("100k", "e2e_cpu_s", "records"),
        mid("10k", "e2e_cpu_s", "records"), 1.5, x, "%.3f us")
    # At 10k the same ratio is shown, not counted: the goal is set at 100k,
    # where the paging of the node software matters; at 10k its fixed costs weigh
    # against a store build of a few hundredths of a second.
    for (i = 1; i <= repeat; ++i) x[i] = v["10k", i, "e2e_cpu_s"] / v["10k", i, "store_cpu_s"]
    e2e10 = mid("10k", "e2e_cpu_s", ""); store10 = mid("10k", "store_cpu_s", "")
    summary(x)
    printf "%-52s %12s %12s %7.2f  %-15s %s\n", "end to end against replayed store build, CPU, 10k",
           sprintf("%.4f s", e2e10), sprintf("%.4f s", store10), med, sprintf("%.2f-%.2f", lo, hi), "(not a goal)"
    for (i = 1; i <= repeat; ++i) x[i] = v["100k", i, "e2e_cpu_s"] / v["100k", i, "store_cpu_s"]
    row("end to end <= 3x replayed store build, CPU, 100k", mid("100k", "e2e_cpu_s", ""),
        mid("100k", "store_cpu_s", ""), 3, x, "%.4f s")
    for (i = 1; i <= repeat; ++i) x[i] = v["10k", i, "store_heap_peak_bytes"] / v["10k", i, "entry_bytes"]
    row("peak store heap <= 1.8x entry bytes kept, 10k", v["10k", 1, "store_heap_peak_bytes"],
        v["10k", 1, "entry_bytes"], 1.8, x, "%d")
    for (i = 1; i <= repeat; ++i) x[i] = v["100k", i, "store_heap_peak_bytes"] / v["100k", i, "entry_bytes"]
    row("peak store heap <= 1.8x entry bytes kept, 100k", v["100k", 1, "store_heap_peak_bytes"],
        v["100k", 1, "entry_bytes"], 1.8, x, "%d")
    for (s = 1; s <= 2; ++s) {
      size = s == 1 ? "10k" : "100k"
      same = 1
      for (i = 2; i <= repeat; ++i) if (v[size, i, "answers_digest"] != v[size, 1, "answers_digest"]) same = 0
      printf "%s: %d records, %d recorded answers, answers digest %s%s\n", size, v[size, 1, "records"],
             v[size, 1, "recorded_answers"], v[size, 1, "answers_digest"], same ? "" : " (DIFFERS between runs)"
      if (!same) missed = 1
    }
    exit missed
  }' "$work"/10k.*.txt "$work"/100k.*.txt || status=$?

# The viewer's rows: each ratio is taken in one process (the viewer and the
# XmList, or two figures of the viewer, measured side by side), the median of
# the repetitions with their spread.  Times are the CPU time of the benchmark
# and the X server together.  Every row counts.
uptime_now=$(uptime | sed 's/.*load average: //')
awk -v repeat="$repeat" -v load="$uptime_now" '
  $1 !~ /^#/ {
    split(FILENAME, p, "/"); split(p[length(p)], q, ".")
    v[q[2], $1] = $2
  }
  function summary(x,   i, j, t, n) {
    n = repeat
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (x[j] < x[i]) { t = x[i]; x[i] = x[j]; x[j] = t }
    lo = x[1]; hi = x[n]
    med = n % 2 ? x[(n + 1) / 2] : (x[n / 2] + x[n / 2 + 1]) / 2
  }
  function mid(name,   i, y) { for (i = 1; i <= repeat; ++i) y[i] = v[i, name]; summary(y); return med }
  # figure / baseline <= limit, from the names of the two figures.
  function row(goal, figure, baseline, limit, unit,   i, x, f, b) {
    for (i = 1; i <= repeat; ++i) {
      if (!((i, figure) in v) || !((i, baseline) in v) || v[i, baseline] <= 0) { absent = 1; return }
      x[i] = v[i, figure] / v[i, baseline]
    }
    f = mid(figure); b = mid(baseline)
    summary(x)
    met = med <= limit
    if (!met) missed = 1
    printf "%-52s %12s %12s %7.2f  %-15s %s\n", goal, sprintf(unit, f), sprintf(unit, b), med,
           sprintf("%.2f-%.2f", lo, hi), met ? "met" : "MISSED"
  }
  END {
    printf "%-52s %12s %12s %7s  %-15s %s\n", "viewer goal (CPU, viewer + X server)", "figure", "baseline", "ratio",
           "spread", ""
    row("viewer page redraw at top <= XmList, 100k", "viewer_redraw_top_ms_100k", "xmlist_redraw_top_ms_100k", 1, "%.3f ms")
    row("viewer page redraw in middle <= XmList, 100k", "viewer_redraw_middle_ms_100k", "xmlist_redraw_middle_ms_100k", 1,
        "%.3f ms")
    row("viewer page redraw at bottom <= XmList, 100k", "viewer_redraw_bottom_ms_100k", "xmlist_redraw_bottom_ms_100k", 1,
        "%.3f ms")
    row("viewer page scroll, trough click <= XmList, 100k", "viewer_page_click_ms_100k", "xmlist_page_click_ms_100k", 1,
        "%.3f ms")
    row("viewer scroll, slider drag step <= XmList, 100k", "viewer_drag_step_ms_100k", "xmlist_drag_step_ms_100k", 1,
        "%.3f ms")
    row("viewer top insert <= redraw of lines moved, 1k", "viewer_top_insert_ms_1k", "viewer_redraw_top_ms_1k", 1, "%.3f ms")
    row("viewer top insert <= redraw of lines moved, 100k", "viewer_top_insert_ms_100k", "viewer_redraw_top_ms_100k", 1,
        "%.3f ms")
    if (absent) { print "viewer: figures missing from the benchmark output"; missed = 1 }
    if (("ir", "viewer_redraw_client_ir") in v && ("ir", "list_redraw_client_ir") in v) {
      f = v["ir", "viewer_redraw_client_ir"] + v["ir", "viewer_redraw_server_ir"]
      b = v["ir", "list_redraw_client_ir"] + v["ir", "list_redraw_server_ir"]
      met = b > 0 && f / b <= 1
      if (!met) missed = 1
      printf "%-52s %12s %12s %7.2f  %-15s %s\n", "viewer page redraw <= XmList, instr., 100k", sprintf("%.0f Ir", f),
             sprintf("%.0f Ir", b), (b > 0 ? f / b : 0), "(one count)", met ? "met" : "MISSED"
      printf "viewer page redraw in instructions: the benchmark %d and the X server %d; XmList %d and %d\n",
             v["ir", "viewer_redraw_client_ir"], v["ir", "viewer_redraw_server_ir"], v["ir", "list_redraw_client_ir"],
             v["ir", "list_redraw_server_ir"]
    }
    printf "viewer at 1k against XmList (not goals): redraw top %.2f, middle %.2f, bottom %.2f, trough click %.2f, drag step %.2f\n",
           mid("viewer_redraw_top_ms_1k") / mid("xmlist_redraw_top_ms_1k"),
           mid("viewer_redraw_middle_ms_1k") / mid("xmlist_redraw_middle_ms_1k"),
           mid("viewer_redraw_bottom_ms_1k") / mid("xmlist_redraw_bottom_ms_1k"),
           mid("viewer_page_click_ms_1k") / mid("xmlist_page_click_ms_1k"),
           mid("viewer_drag_step_ms_1k") / mid("xmlist_drag_step_ms_1k")
    printf "viewer append per line %.3f us (XmList one by one %.3f us, XmListAddItems %.3f us) at 100k; load %s\n",
           mid("viewer_append_us_100k"), mid("xmlist_append_us_100k"), mid("xmlist_add_all_us_100k"), load
    exit missed
  }' "$work"/viewer.*.txt || status=$?

# ---------------------------------------------------------------- start-up
# Under an X server of its own on a free display, each repetition starts the
# program and then the minimal Motif program (one top-level window of the
# program's first window's size, no UID file), both in the locale
# (LANG=C.UTF-8, as above), each timed by first_map from its start to its
# first top-level window mapped: once with the sample domain (sim/) and once
# with the 100,000-record domain.  A ratio is the program's wall time over
# the minimal program's of the same pair; the lines "name value" of each
# repetition are printed (and kept in $work/startup.txt).
if command -v Xvfb >/dev/null; then
  rm -rf "$work/sample"
  cp -r sim "$work/sample"
  tests/harness/with-xvfb.sh 89 bash -c '
    b=$1 work=$2 repeat=$3
    export UIDPATH="$PWD/$b/uid/%U%S"
    for r in $(seq 1 "$repeat"); do
      for size in sample 100k; do
        dir=$work/sample
        [ $size = 100k ] && dir=$work/d100k
        XOMBRELAY_DOMAIN=$dir $b/bench/first_map $b/vga/xombrelay > "$work/first_map.out" || exit 1
        sed "s/^/startup_${size}_program_/; s/\$/ $r/" "$work/first_map.out"
        read -r w h < <(sed -n "s/^window \([0-9]*\)x\([0-9]*\)\$/\1 \2/p" "$work/first_map.out")
        $b/bench/first_map $b/bench/minimal_motif "$w" "$h" > "$work/first_map.out" || exit 1
        sed "s/^/startup_${size}_minimal_/; s/\$/ $r/" "$work/first_map.out"
      done
    done' startup "$b" "$work" "$repeat" > "$work/startup.txt" || { echo "start-up: not measured" >&2; status=1; }
  awk '{ print $1 " " $2 " (repetition " $3 ")" }' "$work/startup.txt"
  awk -v repeat="$repeat" '
    { v[$1, $3] = $2 }
    function summary(x,   i, j, t, n) {
      n = repeat
      for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (x[j] < x[i]) { t = x[i]; x[i] = x[j]; x[j] = t }
      lo = x[1]; hi = x[n]
      med = n % 2 ? x[(n + 1) / 2] : (x[n / 2] + x[n / 2 + 1]) / 2
    }
    function mid(name,   i, y) { for (i = 1; i <= repeat; ++i) y[i] = v[name, i]; summary(y); return med }
    END {
      printf "%-52s %12s %12s %7s  %-15s %s\n", "goal", "figure", "baseline", "ratio", "spread", ""
      for (s = 1; s <= 2; ++s) {
        size = s == 1 ? "sample" : "100k"
        limit = s == 1 ? 3 : 4
        for (i = 1; i <= repeat; ++i)
          x[i] = v["startup_" size "_program_wall_ms", i] / v["startup_" size "_minimal_wall_ms", i]
        fig = mid("startup_" size "_program_wall_ms"); base = mid("startup_" size "_minimal_wall_ms")
        summary(x)
        met = med <= limit
        if (!met) missed = 1
        printf "%-52s %12s %12s %7.2f  %-15s %s\n", "start-up to first window <= " limit "x minimal, wall, " size,
               sprintf("%.1f ms", fig), sprintf("%.1f ms", base), med, sprintf("%.2f-%.2f", lo, hi),
               met ? "met" : "MISSED"
        for (i = 1; i <= repeat; ++i)
          x[i] = v["startup_" size "_program_cpu_ms", i] / (v["startup_" size "_minimal_cpu_ms", i] > 0 ? v["startup_" size "_minimal_cpu_ms", i] : 1)
        fig = mid("startup_" size "_program_cpu_ms"); base = mid("startup_" size "_minimal_cpu_ms")
        printf "%-52s %12s %12s %7s  %-15s %s\n", "  (CPU at that moment, " size ")", sprintf("%.0f ms", fig),
               sprintf("%.0f ms", base), "", "", "(not a goal)"
      }
      exit missed
    }' "$work/startup.txt" || status=1
else
  echo "start-up: not measured (no Xvfb)"
  status=1
fi
if [ "$report" = 1 ]; then exit 0; fi
exit $status
