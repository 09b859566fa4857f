#!/usr/bin/env bash
# Runs a command on an X server of its own and ends the server afterwards.
# Usage: with_xvfb.sh <display number> <command> [arguments...]
set -u
number=$1
shift
Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT
for _ in $(seq 100); do
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "with_xvfb.sh: Xvfb :$number did not start (is the display taken?)" >&2
    exit 1
  fi
  xdpyinfo -display ":$number" >/dev/null 2>&1 && break
  sleep 0.05
done
DISPLAY=":$number" "$@"
