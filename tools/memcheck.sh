#!/usr/bin/env bash
# Runs xombrelay under Valgrind's memcheck on a private copy of the built-in
# simulated domain, on an X server of its own, and reports the leaks and
# errors that are ours (the toolkit's own are suppressed by
# tools/valgrind.supp, each entry naming only toolkit frames from the
# allocation up).  Definite and indirect leaks and memory errors fail the run;
# "possibly lost" blocks of ours are listed but do not (the store links its
# records through fields inside them, so a record may be reached only by a
# pointer into its middle).  By hand, not in CI (memcheck makes the program some fifty
# times slower):
#
#   tools/memcheck.sh [seconds]     (default 90: start-up, the domain loaded)
#
# Builds build/memcheck (no sanitizers) when it is missing.  The program is
# ended by closing its X connection, so that it leaves by its own exit path.
# Exit status 0 when Valgrind found nothing of ours.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-90}
here=$(pwd)
if [ ! -x build/memcheck/vga/xombrelay ]; then
  cmake -S . -B build/memcheck -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXOMB_TESTS=OFF >/dev/null
  cmake --build build/memcheck -j "$(nproc 2>/dev/null || echo 4)" >/dev/null
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/xomb-memcheck.XXXXXX")
display=$((700 + RANDOM % 200))
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  xdpyinfo -display ":$display" >/dev/null 2>&1 && break
  sleep 0.2
done
mkdir -p "$work/home"
status=0
HOME="$work/home" DISPLAY=":$display" LANG=C.UTF-8 \
  UIDPATH="$here/build/memcheck/uid/%U%S" \
  XOMBRELAY_CATALOG="$here/build/memcheck/nls/sna.cat" \
  XOMBRELAY_HELP_DIR="$here/help" XOMBRELAY_SAMPLE="$here/sim" \
  XOMBRELAY_PROBLEM_LOG="$work/problems.log" \
  valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect,possible \
    --errors-for-leak-kinds=definite,indirect --num-callers=30 \
    --suppressions="$here/tools/valgrind.supp" --error-exitcode=42 --log-file="$work/memcheck.log" \
    build/memcheck/vga/xombrelay >"$work/program.log" 2>&1 &
program=$!
sleep "$seconds"
kill "$server" 2>/dev/null || true
wait "$program" || status=$?
errors=$(grep -E '^==[0-9]+== ERROR SUMMARY' "$work/memcheck.log" | tail -1)
echo "memcheck: $errors (log: $work/memcheck.log)"
grep -E '^==[0-9]+== +(definitely lost|indirectly lost|possibly lost|suppressed):' "$work/memcheck.log" || true
if [ "$status" -eq 42 ]; then
  echo "memcheck: errors or leaks of ours; see the log" >&2
  exit 1
fi
exit 0
