#!/usr/bin/env bash
# Saves grafx2-8bit.bmp with GrafX2 2.8, the way an artist does: the picture
# (screen-colours.ppm as an indexed PNG of its 15 colours; GrafX2 keeps a
# 256-colour palette and puts the PNG's colours first) is opened, Save as
# (F2), Format "bmp" (the name becomes screen.bmp), Save. GrafX2 runs in a
# virtual X screen and is driven with the keyboard and mouse, at places
# inside its 640 x 480 window; run by hand (CI only reads the file):
#
#   tests/data/editors/make_grafx2.sh   (needs grafx2, xvfb, xdotool, netpbm)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dpkg-query -W -f '${Version}\n' grafx2 | grep -q '^2\.8' || echo "warning: not GrafX2 2.8" >&2
# shellcheck source=virtual_screen.sh
source "$here/virtual_screen.sh" 78

# A fresh home, so GrafX2 starts with its default settings.
mkdir -p "$work/home/.config"
cd "$work"
HOME="$work/home" grafx2 "$work/screen.png" >"$work/grafx2.log" 2>&1 &
editor=$!
main=$(xdotool search --sync --name "GrafX2")
sleep 2
at() { xdotool mousemove --window "$main" "$1" "$2"; }
# There is no window manager: point at the window and give it the focus.
at 320 160
xdotool windowfocus --sync "$main"
xdotool key F2                   # Save picture
sleep 1
at 196 108                       # Format: press on the list, hold...
xdotool mousedown 1
sleep 0.5
at 191 194                       # ... and let go on "bmp"
sleep 0.3
xdotool mouseup 1
sleep 0.5
at 456 414                       # Save
xdotool click 1
for _ in $(seq 50); do [ -s "$work/screen.bmp" ] && break; sleep 0.1; done
sleep 0.5
[ -s "$work/screen.bmp" ] || { echo "GrafX2 saved nothing" >&2; exit 1; }
at 444 428                       # QUIT (the picture is saved: no question)
xdotool click 1
for _ in $(seq 30); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
cp "$work/screen.bmp" "$here/grafx2-8bit.bmp"
echo "wrote $here/grafx2-8bit.bmp"
