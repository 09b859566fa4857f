#!/usr/bin/env bash
# ./run.sh installs only what building and running need; ./test.sh also what
# the tests need.  Checks the package lists of tools/install-deps.sh and how
# the two scripts call it.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
deps="$root/tools/install-deps.sh"
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

run_list=$("$deps" --list) || fail "--list did not run"
test_list=$("$deps" --tests --list) || fail "--tests --list did not run"
has() { printf '%s\n' "$1" | grep -qx -- "$2"; }

# Building and running.
for p in build-essential cmake libmotif-dev uil libxt-dev libx11-dev; do
  has "$run_list" "$p" || fail "running needs $p"
  has "$test_list" "$p" || fail "the tests need $p too"
done
# Only the tests.
for p in googletest libgtest-dev libgmock-dev xvfb xdotool imagemagick mwm clang valgrind; do
  has "$run_list" "$p" && fail "$p is a test tool, installed by ./run.sh"
  has "$test_list" "$p" || fail "the tests need $p"
done
# An unknown flag is refused.
"$deps" --bogus >/dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown flag is not refused"

# The two scripts.
grep -Eq '^\./tools/install-deps\.sh$' "$root/run.sh" || fail "run.sh does not install the run set alone"
grep -Eq '^\./tools/install-deps\.sh --tests$' "$root/test.sh" || fail "test.sh does not install the test set"

[ $failures -eq 0 ] && echo "install-deps: the run and test sets are as they should be"
exit $((failures > 0))
