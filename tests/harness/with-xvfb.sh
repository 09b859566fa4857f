#!/usr/bin/env bash
# Runs one test program under an X server of its own:
#
#   with-xvfb.sh <display number> <program> [arguments...]
#
# Starts "Xvfb :<number> -screen 0 1280x1024x24 -nolisten tcp" (the screen
# is $XOMB_XVFB_SCREEN instead when that is set, as "1680x1050x24"), waits until
# the server answers, runs the program with DISPLAY set to it and ends the
# server (by its process id) whatever the program does.  When another server
# already holds that number (another build tree running its tests at the same
# time), the number plus 1000, then plus 2000, ... (up to 19000) is tried.
# The exit status is the program's.
set -u

if [ $# -lt 2 ]; then
  echo "usage: $0 <display number> <program> [arguments...]" >&2
  exit 2
fi
number=$1
shift
screen=${XOMB_XVFB_SCREEN:-1280x1024x24}

log_file=$(mktemp "${TMPDIR:-/tmp}/with-xvfb.XXXXXX")
server=""
program=""
finish() {
  if [ -n "$program" ]; then
    kill "$program" 2>/dev/null
    wait "$program" 2>/dev/null
  fi
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -f "$log_file"
}
trap finish EXIT
trap 'exit 143' TERM INT

started=""
for attempt in $(seq 0 19); do
  display=$((number + attempt * 1000))
  # The server takes the number by writing its process id into the lock
  # file /tmp/.X<number>-lock (atomically); a second server on that number
  # finds the lock and exits.  The server is ready once it answers; -noreset
  # keeps it from resetting when that first client (xdpyinfo) leaves.
  Xvfb ":$display" -screen 0 "$screen" -nolisten tcp -noreset >/dev/null 2>"$log_file" &
  server=$!
  for _ in $(seq 1 200); do
    if ! kill -0 "$server" 2>/dev/null; then
      break
    fi
    lock_pid=$(tr -dc '0-9' 2>/dev/null <"/tmp/.X$display-lock")
    if [ "$lock_pid" = "$server" ] && xdpyinfo -display ":$display" >/dev/null 2>&1; then
      started=yes
      break
    fi
    sleep 0.05
  done
  [ -n "$started" ] && break
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  server=""
done
if [ -z "$started" ]; then
  echo "$0: no X server could be started on :$number (or :$number plus a multiple of 1000)" >&2
  cat "$log_file" >&2
  exit 1
fi

# In the background so that a TERM (a test time-out) ends it and the server
# at once.
DISPLAY=":$display" "$@" &
program=$!
wait "$program"
status=$?
program=""
exit $status
