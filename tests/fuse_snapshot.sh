#!/usr/bin/env bash
# The previewer's snapshots (-o NAME.szx) on Fuse's Pentagon 1024 SL: each
# is opened in fuse-gtk, on an X server of its own (Xvfb), from ROMs of
# zeros (the snapshot's program runs in RAM and never reaches them), and
# every pixel of the 256 x 192 screen in a picture of the window (xwd) is
# compared with the previewer's BMP or PNG of the same sprite, placed at
# the screen's top left on black (tests/fuse/compare_screen.py). The
# sprites: the example, enlarged and not, its frames in a grid with a
# short last row, and a whole screen (--screen) with every colour on every
# line. A snapshot whose #EFF7 leaves the mode off must fail the comparison.
# No sprite has a run of 8 bright white pixels from a byte column's start:
# Fuse 1.6 never draws one in this mode (the four bytes #FF are the mark
# its display keeps for "not drawn yet"), so it stays black.
#
#   tests/fuse_snapshot.sh QUADRELLE QUADRELLE_PREVIEW
# Exits with 77 (skipped), and says so, when a tool is not installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/need_tools.sh"
need_tools fuse_snapshot fuse-gtk=fuse-emulator-gtk Xvfb=xvfb xwd=x11-apps xwdtopnm=netpbm python3=python3
quadrelle=$(realpath "$1")
preview=$(realpath "$2")
work=$(mktemp -d)
xvfb=
trap '[ -z "$xvfb" ] || kill -KILL "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
. "$here/fuse/run_fuse.sh"

cp "$here/../examples/rainbow.bmp" .
"$quadrelle" -q rainbow.bmp
"$quadrelle" -q -f 16x16 -o frames.spr rainbow.bmp
# 256 x 192, 4-bit: every colour, most neighbours unlike, and no two lines
# of a character row alike.
PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$here/support" python3 - <<'PY'
from bmp4 import screen_colors, write_bmp4
colors = [(0, 0, 0)] + screen_colors() + [(0, 0, 0)]
width, height = 256, 192
pixels = [[((x // 3) * 5 + (y // 2) * 3 + (x * y) % 7) % 15 for x in range(width)] for y in range(height)]
write_bmp4("title.bmp", pixels, colors)
PY
"$quadrelle" -q --screen title.bmp

start_xvfb || { echo "fuse_snapshot: no X server"; exit 1; }
head -c 16384 /dev/zero >zero.rom
roms=()
for slot in 0 1 2 3; do
  roms+=(--rom-pentagon1024-$slot zero.rom)
done

# The previewer's picture of the sprite (BMP or PNG by PICTURE's name) on a
# black 256 x 192, as a PPM. Its pink (see-through pixels, and the cells of
# a sheet's last row that no frame fills) is the code the machine shows
# black.
#   expected PICTURE
expected() {
  case $1 in
    *.png) pngtopnm "$1" ;;
    *) bmptopnm "$1" 2>/dev/null ;;
  esac | ppmchange '#ff80c0' '#000000' | pnmpad -black -width=256 -height=192 -halign=0 -valign=0 >expected.ppm
}

failed=0
# NAME|PICTURE|PREVIEWER_OPTIONS AND SPRITE
while IFS='|' read -r name picture arguments; do
  read -r -a args <<<"$arguments"
  "$preview" "${args[@]}" -o "$picture" >/dev/null
  "$preview" "${args[@]}" -o shown.szx >/dev/null
  expected "$picture"
  if result=$(fuse_screen expected.ppm "${roms[@]}" --snapshot shown.szx); then
    echo "fuse_snapshot: $name: $result"
  else
    echo "fuse_snapshot: $name shows wrong on Fuse: $result"; failed=1
  fi
done <<'CASES'
the example, 64 x 32|rainbow.bmp|rainbow.spr
the example enlarged twice, 128 x 64|rainbow.png|-s 2 rainbow.spr
its 16 x 16 frames, 3 a row, the last row short|frames.png|-f 16x16 --columns 3 frames.spr
a whole screen|title.bmp|--screen title.screen
CASES

# The whole screen again, with #EFF7 (SPCR's third byte, at 63) 0: the
# mode off, the plain screen of page 5 shows, and it must not match.
"$preview" --screen -o title.png title.screen >/dev/null
"$preview" --screen -o off.szx title.screen >/dev/null
printf '\000' | dd of=off.szx bs=1 seek=63 conv=notrunc status=none
expected title.png
status=0
result=$(fuse_screen expected.ppm "${roms[@]}" --snapshot off.szx) || status=$?
if [ "$status" -ne 1 ]; then
  echo "fuse_snapshot: a snapshot with the mode off was not caught on Fuse (status $status): $result"; failed=1
else
  echo "fuse_snapshot: a snapshot with the mode off fails, as it must: $result"
fi
exit "$failed"
