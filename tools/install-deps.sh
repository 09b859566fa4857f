#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is
# missing.  Quiet and quick on a machine that has them all.
set -euo pipefail

packages=(
  build-essential cmake pkg-config googletest libgtest-dev libgmock-dev
  libmotif-dev uil libxt-dev libx11-dev
  xvfb xauth xdotool x11-utils x11-apps x11-xserver-utils imagemagick xfonts-base mwm
  clang valgrind
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "These packages are missing and there is neither root nor sudo: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
