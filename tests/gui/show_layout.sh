#!/usr/bin/env bash
# Shows the layouts of xombdlg.uid on an X server of its own and takes
# screenshots of the windows, the dialogs and every menu of the menu bars.
# Usage: tests/gui/show_layout.sh [build dir] [display number]
# The pictures go to <build dir>/screenshots.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"
build="${1:-$source_dir/build/dev}"
display_number="${2:-74}"
out="$build/screenshots"
mkdir -p "$out"
rm -f "$out"/*.png
export DISPLAY=":$display_number" LANG=C.UTF-8

Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

geometry="$out/geometry.txt"
rm -f "$geometry"
"$build/tests/show_layout" "$build/uid/xombdlg.uid" "$geometry" &
app_pid=$!
for _ in $(seq 100); do [ -s "$geometry" ] && break; sleep 0.1; done
[ -s "$geometry" ] || { echo "show_layout did not start" >&2; exit 1; }
sleep 0.3

shot() { import -window "$1" "$2"; echo "$2"; }
# A part of the screen.
shot_area() { import -window root png:- | /usr/bin/convert png:- -crop "$1" +repage "$2"; echo "$2"; }
# The part of the screen a window and its menus cover.
area() {
  case "$1" in
    sysw*) echo "660x520+0+0" ;;
    *) echo "800x560+$(awk '$1 == "nodew" {print $3}' "$geometry")+0" ;;
  esac
}
shot root "$out/all.png"
while read -r name id x y w h; do
  case "$name" in
    *Cascade|sub:*) ;;
    *) shot "$id" "$out/$name.png" ;;
  esac
done < "$geometry"

# Each menu of the menu bars: click on the cascade, take the picture, close it.
while read -r name id x y w h; do
  case "$name" in
    sub:*) ;;
    *Cascade)
      xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
      sleep 0.3
      shot_area "$(area "$name")" "$out/menu_$name.png"
      xdotool key Escape
      sleep 0.2
      ;;
  esac
done < "$geometry"

# The submenus: open the menu, then point at the cascade entry.
while read -r name id ex ey ew eh; do
  case "$name" in
    sub:*)
      bar=$(echo "$name" | cut -d: -f2)
      entry=$(echo "$name" | cut -d: -f3)
      read -r _ _ x y w h < <(awk -v n="$bar" '$1 == n' "$geometry")
      xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
      sleep 0.3
      xdotool mousemove $((x + ex + ew / 2)) $((y + h + ey + eh / 2 + 2)) click 1
      sleep 0.4
      shot_area "$(area nodew)" "$out/menu_$entry.png"
      xdotool key Escape key Escape
      sleep 0.2
      ;;
  esac
done < "$geometry"
