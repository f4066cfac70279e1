#!/usr/bin/env bash
# Saves the PNG files of GrafX2 2.8, the way an artist does: a picture is
# opened, Save as (F2), where the format is already "png" (the opened file's),
# a press on the Filename field, the name typed over the old one, Return
# (which saves); then QUIT (no question, the picture is saved). GrafX2
# keeps every picture as 256 colours, so it saves only indexed PNGs, 8 bits
# a pixel, with all 256 entries:
#   grafx2-indexed.png       from screen-colours.ppm as an indexed PNG of its
#                            15 colours (pnmtopng's); they come first
#   grafx2-indexed-trns.png  from sprite-alpha.pam as an indexed PNG of 16
#                            entries, entry 0 transparent (pnmtopng -alpha);
#                            GrafX2 keeps entry 0 as transparent (tRNS)
#   grafx2-from-rgb.png      from screen-colours.ppm as an RGB PNG (pamtopng's);
#                            GrafX2 turns it into 256 colours when it opens it
# GrafX2 runs in a virtual X screen, once for each file, with a fresh home
# folder, and is driven with the keyboard and mouse at places inside its
# 640 x 480 window; run by hand (CI only reads the files):
#
#   tests/data/editors/make_grafx2_png.sh   (needs grafx2, xvfb, xdotool,
#                                            x11-utils, netpbm)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dpkg-query -W -f '${Version}\n' grafx2 | grep -q '^2\.8' || echo "warning: not GrafX2 2.8" >&2
# shellcheck source=virtual_screen.sh
source "$here/virtual_screen.sh" 80

pamchannel -infile "$here/sprite-alpha.pam" -tupletype RGB 0 1 2 | pamtopnm >"$work/sprite.ppm"
pamchannel -infile "$here/sprite-alpha.pam" -tupletype GRAYSCALE 3 | pamtopnm >"$work/alpha.pgm"
pnmtopng -alpha="$work/alpha.pgm" "$work/sprite.ppm" >"$work/sprite-indexed.png"
pamtopng "$here/screen-colours.ppm" >"$work/screen-rgb.png"

cd "$work"
# save INPUT NAME: opens INPUT (in $work) and saves it as NAME beside it.
save() {
  rm -rf "${work:?}/home"
  mkdir -p "$work/home/.config"
  HOME="$work/home" grafx2 "$work/$1" >>"$work/grafx2.log" 2>&1 &
  editor=$!
  local main
  main=$(xdotool search --sync --name "GrafX2" | head -1)
  sleep 2
  at() { xdotool mousemove --window "$main" "$1" "$2"; }
  # There is no window manager: point at the window and give it the focus.
  at 320 160
  xdotool windowfocus --sync "$main"
  xdotool key F2                 # Save picture
  sleep 1
  at 590 143                     # the Filename field, past its end: the cursor
                                 # goes to the end of the name
  xdotool click 1
  sleep 0.5
  for _ in $(seq 24); do xdotool key BackSpace; done
  xdotool type --delay 30 "$2"
  xdotool key Return             # saves
  for _ in $(seq 50); do [ -s "$work/$2" ] && break; sleep 0.1; done
  sleep 0.5
  [ -s "$work/$2" ] || { echo "GrafX2 saved nothing for $2" >&2; exit 1; }
  at 444 428                     # QUIT (the picture is saved: no question)
  xdotool click 1
  for _ in $(seq 50); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
  kill "$editor" 2>/dev/null || true
  wait "$editor" 2>/dev/null || true
  editor=
  cp "$work/$2" "$here/$2"
  echo "wrote $here/$2"
}
save screen.png grafx2-indexed.png
save sprite-indexed.png grafx2-indexed-trns.png
save screen-rgb.png grafx2-from-rgb.png
