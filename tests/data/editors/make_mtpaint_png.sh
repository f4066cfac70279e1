#!/usr/bin/env bash
# Saves the PNG files of mtPaint 3.40, the way an artist does: a picture is
# opened and saved with File > Save As..., File Format "PNG" (the dialog's
# first choice), its options as they come ("Transparency index" as mtPaint
# read it from the file, "PNG Compression" 9), OK:
#   mtpaint-indexed.png       from screen-colours.ppm as an indexed PNG of its
#                             15 colours (pnmtopng's); mtPaint opens it as an
#                             indexed image of 15 colours
#   mtpaint-indexed-trns.png  from sprite-alpha.pam as an indexed PNG of 16
#                             entries, entry 0 transparent (pnmtopng -alpha);
#                             mtPaint opens it as "32 x 16 x 16 (T=0)": entry
#                             0 is its transparent colour
#   mtpaint-rgb.png           from screen-colours.ppm as an RGB PNG (pamtopng's);
#                             mtPaint opens it as an RGB image
#   mtpaint-rgba.png          from sprite-alpha.pam as an RGB PNG with alpha
#                             (pamtopng's); mtPaint opens it as "RGB + A"
# mtPaint runs in a virtual X screen, once for each file, with a fresh home
# folder, and is driven with the keyboard; run by hand (CI only reads the
# files):
#
#   tests/data/editors/make_mtpaint_png.sh   (needs mtpaint, xvfb, xdotool,
#                                             x11-utils, netpbm)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mtpaint --version | grep -q "mtPaint 3.40" || echo "warning: not mtPaint 3.40" >&2
# shellcheck source=virtual_screen.sh
source "$here/virtual_screen.sh" 79

pamchannel -infile "$here/sprite-alpha.pam" -tupletype RGB 0 1 2 | pamtopnm >"$work/sprite.ppm"
pamchannel -infile "$here/sprite-alpha.pam" -tupletype GRAYSCALE 3 | pamtopnm >"$work/alpha.pgm"
pnmtopng -alpha="$work/alpha.pgm" "$work/sprite.ppm" >"$work/sprite-indexed.png"
pamtopng "$here/screen-colours.ppm" >"$work/screen-rgb.png"
pamtopng "$here/sprite-alpha.pam" >"$work/sprite-rgba.png"

cd "$work"
# save INPUT NAME: opens INPUT (in $work) and saves it as NAME beside it.
save() {
  mkdir -p "$work/home"
  HOME="$work/home" mtpaint "$work/$1" >>"$work/mtpaint.log" 2>&1 &
  editor=$!
  local main dialog
  main=$(xdotool search --sync --name "mtPaint 3.40" | head -1)
  sleep 1
  # There is no window manager: point at the window and give it the focus.
  xdotool mousemove 300 200
  xdotool windowfocus --sync "$main"
  # F10 opens the File menu; New, Open, Save, Save As...
  xdotool key F10 Down Down Down Down Return
  dialog=$(xdotool search --sync --name "Save Image File" | head -1)
  sleep 0.5
  xdotool windowfocus --sync "$dialog"
  # The name field has the focus, and the format is PNG.
  xdotool key ctrl+a
  xdotool type --delay 10 "$2"
  xdotool key Return
  for _ in $(seq 50); do [ -s "$work/$2" ] && break; sleep 0.1; done
  sleep 0.5
  [ -s "$work/$2" ] || { echo "mtPaint saved nothing for $2" >&2; exit 1; }
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+q
  for _ in $(seq 50); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
  kill "$editor" 2>/dev/null || true
  wait "$editor" 2>/dev/null || true
  editor=
  cp "$work/$2" "$here/$2"
  echo "wrote $here/$2"
}
save screen.png mtpaint-indexed.png
save sprite-indexed.png mtpaint-indexed-trns.png
save screen-rgb.png mtpaint-rgb.png
save sprite-rgba.png mtpaint-rgba.png
