#!/usr/bin/env bash
# Saves mtpaint-8bit.bmp with mtPaint 3.40, the way an artist does: the
# picture (screen-colours.ppm as an indexed PNG of its 15 colours, which
# mtPaint opens as an indexed image with that palette) is opened and saved
# with File > Save As..., File Format "BMP" (which has no options), OK.
# mtPaint runs in a virtual X screen and is driven with the keyboard; run
# by hand (CI only reads the file):
#
#   tests/data/editors/make_mtpaint.sh   (needs mtpaint, xvfb, xdotool, netpbm)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mtpaint --version | grep -q "mtPaint 3.40" || echo "warning: not mtPaint 3.40" >&2
# shellcheck source=virtual_screen.sh
source "$here/virtual_screen.sh" 77

# A fresh home: no remembered folder, format or window places.
cd "$work"
HOME="$work/home" mtpaint "$work/screen.png" >"$work/mtpaint.log" 2>&1 &
editor=$!
main=$(xdotool search --sync --name "mtPaint 3.40")
sleep 1
# There is no window manager: point at the window and give it the focus.
xdotool mousemove 300 200
xdotool windowfocus --sync "$main"
# F10 opens the File menu; New, Open, Save, Save As...
xdotool key F10 Down Down Down Down Return
dialog=$(xdotool search --sync --name "Save Image File")
sleep 0.5
xdotool windowfocus --sync "$dialog"
# The name field has the focus; three fields back is File Format (PNG).
# Space opens its list: BMP is four up from PNG.
xdotool key shift+Tab shift+Tab shift+Tab space
sleep 0.5
xdotool key Up Up Up Up Return
sleep 0.3
xdotool key Tab ctrl+a
xdotool type --delay 10 "mtpaint-8bit.bmp"
xdotool key Return
for _ in $(seq 50); do [ -s "$work/mtpaint-8bit.bmp" ] && break; sleep 0.1; done
sleep 0.5
[ -s "$work/mtpaint-8bit.bmp" ] || { echo "mtPaint saved nothing" >&2; exit 1; }
xdotool windowfocus --sync "$main"
xdotool key ctrl+q
cp "$work/mtpaint-8bit.bmp" "$here/mtpaint-8bit.bmp"
echo "wrote $here/mtpaint-8bit.bmp"
