#!/usr/bin/env bash
# Installs the Debian packages that are missing: by default only what building
# and running xombrelay need (./run.sh); with --tests also what the tests,
# the fuzz targets and the memory checks need (./test.sh).  Quiet and quick on
# a machine that has them all.  --list prints the packages instead.
#
#   install-deps.sh [--tests] [--list]
set -euo pipefail

# Building (compiler, CMake, Motif, Mrm and the UIL compiler, Xt and Xlib)
# and running (the fixed fonts the windows use, on a local X server).
run_packages=(
  build-essential cmake
  libmotif-dev uil libxt-dev libx11-dev
  xfonts-base
)
# The tests: GoogleTest, an X server of their own with its tools, screenshots,
# a window manager, and clang and valgrind for the fuzz targets and the
# memory checks.
test_packages=(
  googletest libgtest-dev libgmock-dev
  xvfb xauth xdotool x11-utils x11-apps x11-xserver-utils imagemagick mwm
  clang valgrind
)

tests=no
list=no
for arg in "$@"; do
  case "$arg" in
    --tests) tests=yes ;;
    --list) list=yes ;;
    *)
      echo "usage: $0 [--tests] [--list]" >&2
      exit 2
      ;;
  esac
done

packages=("${run_packages[@]}")
[ "$tests" = yes ] && packages+=("${test_packages[@]}")
if [ "$list" = yes ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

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
