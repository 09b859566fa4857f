#!/usr/bin/env bash
# Runs a command under an X server of its own.
#
#   tests/harness/xvfb_run.sh DISPLAY_NUMBER COMMAND [ARGUMENT...]
#
# Starts Xvfb (1280x1024, 24 bits, no TCP) on :DISPLAY_NUMBER, waits until it
# accepts clients, runs the command with DISPLAY set to it, then stops that
# server and returns the command's exit status.  Each GUI test gets its own
# number from CMake, so tests run side by side under ctest -j.  When the
# display is taken all the same (another checkout's tests, a stale server),
# the server is started on a free display that it picks itself, which cannot
# collide either.  XVFB_SCREEN overrides the screen geometry.
set -u

if [ $# -lt 2 ]; then
  echo "usage: $0 DISPLAY_NUMBER COMMAND [ARGUMENT...]" >&2
  exit 2
fi
number=$1
shift
screen=${XVFB_SCREEN:-1280x1024x24}

work=$(mktemp -d "${TMPDIR:-/tmp}/xvfb_run.XXXXXX") || exit 2
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Starts the server (on the given display, or on one of its own choice when
# the argument is empty) and waits until it reports its display number.
start_server() {
  : >"$work/display"
  # shellcheck disable=SC2086
  Xvfb $1 -screen 0 "$screen" -nolisten tcp -noreset -displayfd 3 3>"$work/display" 2>"$work/server.log" &
  server_pid=$!
  for _ in $(seq 1 200); do
    if [ -s "$work/display" ]; then
      return 0
    fi
    if ! kill -0 "$server_pid" 2>/dev/null; then
      wait "$server_pid" 2>/dev/null
      server_pid=
      return 1
    fi
    sleep 0.05
  done
  kill "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
  server_pid=
  return 1
}

if ! start_server ":$number"; then
  echo "xvfb_run: display :$number is not available; letting the server choose one" >&2
  if ! start_server ""; then
    echo "xvfb_run: Xvfb did not start:" >&2
    cat "$work/server.log" >&2
    exit 2
  fi
fi
display=$(tr -dc '0-9' <"$work/display")
export DISPLAY=":$display"

"$@"
status=$?
exit $status
