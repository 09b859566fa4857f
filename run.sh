#!/usr/bin/env bash
# Installs what is missing, builds an optimised xombrelay and starts it on the
# built-in simulated domain (a copy of sim/ in ~/.local/share/xombrelay).
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DXOMB_TESTS=OFF >/dev/null
cmake --build build/release -j "$jobs"

if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
xombrelay is built, but there is no X display to show it on (DISPLAY is not set).
Run it from a desktop session, with ssh -X, or on a virtual display:
    Xvfb :1 -screen 0 1280x1024x24 & DISPLAY=:1 ./run.sh
MSG
  exit 1
fi

here=$(pwd)
export UIDPATH="${UIDPATH:-$here/build/release/uid/%U%S}"
export XOMBRELAY_CATALOG="${XOMBRELAY_CATALOG:-$here/build/release/nls/sna.cat}"
export XOMBRELAY_HELP_DIR="${XOMBRELAY_HELP_DIR:-$here/help}"
export XOMBRELAY_SAMPLE="${XOMBRELAY_SAMPLE:-$here/sim}"
export LANG="${LANG:-C.UTF-8}"
exec build/release/vga/xombrelay "$@"
