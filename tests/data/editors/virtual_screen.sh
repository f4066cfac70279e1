# Sourced by the editor scripts: a work folder ($work), a virtual X screen
# on display :NUMBER (DISPLAY_NUMBER overrides it) made the current DISPLAY,
# the picture as an indexed PNG at $work/screen.png, and, on exit, the
# editor (whose process id the script puts in $editor) and the screen
# stopped and the work folder removed.
#   source virtual_screen.sh NUMBER
work=$(mktemp -d)
display=:${DISPLAY_NUMBER:-$1}
xvfb=
editor=
finish() {
  [ -n "$editor" ] && kill "$editor" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

pnmtopng "$here/screen-colours.ppm" >"$work/screen.png"

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
