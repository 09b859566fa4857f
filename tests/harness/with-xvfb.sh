#!/usr/bin/env bash
# Runs a command under an X server of its own:
#   with-xvfb.sh <display number> <command> [arguments...]
# starts "Xvfb :<n>", waits until it answers, runs the command with DISPLAY
# set, stops the server and exits with the command's status.  Each test gets a
# display number of its own so that tests can run side by side.
set -u
if [ $# -lt 2 ]; then
  echo "usage: $0 <display number> <command> [arguments...]" >&2
  exit 2
fi
number=$1
shift
case $number in
  ''|*[!0-9]*) echo "$0: not a display number: $number" >&2; exit 2 ;;
esac
if [ -e "/tmp/.X${number}-lock" ]; then
  echo "$0: display :$number is in use (/tmp/.X${number}-lock)" >&2
  exit 2
fi
Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
stop_server() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
}
trap stop_server EXIT
# Ready when its socket exists and a client can talk to it (about 0.3 s).
ready=0
for _ in $(seq 1 100); do
  if ! kill -0 "$server" 2>/dev/null; then
    echo "$0: Xvfb :$number did not start" >&2
    exit 2
  fi
  if [ -S "/tmp/.X11-unix/X${number}" ] && xdpyinfo -display ":$number" >/dev/null 2>&1; then
    ready=1
    break
  fi
  sleep 0.05
done
if [ $ready -ne 1 ]; then
  echo "$0: Xvfb :$number did not answer" >&2
  exit 2
fi
DISPLAY=":$number" "$@"
status=$?
exit $status
