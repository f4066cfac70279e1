#!/usr/bin/env bash
# The masked-draw routine of examples/z80 on a Z80: a sheet of four 16 x 16
# frames with see-through pixels (and opaque black ones, and the last frame
# a repeat of the second) is converted with its mask in a file of its own
# and inside, with and without four shifted copies of each frame (and once
# with the repeat stored once); the demo is assembled with pasmo and with
# z80asm around each include, and run by the harness, which checks every
# pixel of the screen against the previewer's picture of the frames over
# the background. Then the harness must see the fault of a routine that
# leaves the mask out, and the assemblers refuse a sheet in mode 1.
#
#   tests/z80_demo.sh QUADRELLE QUADRELLE_PREVIEW HARNESS
# Exits with 77 (skipped), and says so, when a tool is not installed (the
# harness is "libz80ex" when it was not built for want of the library).
set -euo pipefail
quadrelle=$(realpath "$1")
preview=$(realpath "$2")
top=$(cd "$(dirname "$0")/.." && pwd)
. "$(dirname "$0")/need_tools.sh"
need_tools z80_demo pasmo=pasmo z80asm=z80asm python3=python3 "$3"=libz80ex-dev
harness=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# 64 x 16, 4-bit: index 0 is see-through (-t 0) and black, index 1 the same
# black but opaque, 2 to 15 the other screen colours. Frames 0 to 2 are
# drawn at random, a third of their pixels see-through; frame 3 is frame 1.
python3 - <<'PY'
import struct
colors = [(0, 0, 0), (0, 0, 0)]
for level in (177, 255):
    for code in range(1, 8):
        colors.append((level if code & 2 else 0, level if code & 4 else 0, level if code & 1 else 0))
width, height = 64, 16
seed = 12345
def pick():
    global seed
    seed = (seed * 1103515245 + 12345) % 2**31
    return seed >> 16
pixels = [[0] * width for _ in range(height)]
for frame in range(3):
    for y in range(height):
        for x in range(16):
            pixels[y][16 * frame + x] = 0 if pick() % 3 == 0 else 1 + pick() % 15
for y in range(height):
    pixels[y][48:64] = pixels[y][16:32]
data = b"".join(bytes(pixels[y][x] << 4 | pixels[y][x + 1] for x in range(0, width, 2))
                for y in reversed(range(height)))
palette = b"".join(bytes((blue, green, red, 0)) for red, green, blue in colors)
offset = 14 + 40 + len(palette)
with open("sheet.bmp", "wb") as bmp:
    bmp.write(b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset))
    bmp.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(data), 2835, 2835, 16, 0))
    bmp.write(palette + data)
PY

# The sheet converted, with the include, and the previewer's picture of its
# stored frames in a row (FRAME_WIDTH wide each: 16, or 24 with shifts).
#   convert FRAME_WIDTH CONVERTER_OPTIONS... -- PREVIEWER_OPTIONS...
convert() {
  local width=$1 options=()
  shift
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  rm -f sheet.spr sheet.msk sheet.inc preview.bmp
  "$quadrelle" -q -f 16x16 -t 0 --asm "${options[@]}" -o sheet.spr sheet.bmp
  "$preview" -f "${width}x16" "$@" -o preview.bmp sheet.spr >/dev/null
}

# Assembles the demo around the sheet's include with both assemblers and
# runs each program; the routine and the demo are read from examples/z80
# (-I), the include and its INCBINs from here.
#   run_both CASE [DEMO_FOLDER]
run_both() {
  local name=$1 sources=${2:-$top/examples/z80}
  pasmo -I "$sources" "$sources/demo.asm" pasmo.bin >pasmo.log 2>&1 </dev/null ||
    { echo "z80_demo: pasmo failed ($name):"; cat pasmo.log; exit 1; }
  z80asm -I "$sources" -o z80asm.bin "$sources/demo.asm" >z80asm.log 2>&1 </dev/null ||
    { echo "z80_demo: z80asm failed ($name):"; cat z80asm.log; exit 1; }
  for program in pasmo.bin z80asm.bin; do
    "$harness" "$program" sheet.inc preview.bmp </dev/null ||
      { echo "z80_demo: $name, assembled by ${program%.bin}, draws wrong"; return 1; }
  done
}

# CASE|FRAME_WIDTH|CONVERTER_OPTIONS|PREVIEWER_OPTIONS
while IFS='|' read -r name width options view; do
  # shellcheck disable=SC2086  # the options are words
  convert "$width" $options -- $view
  run_both "$name" || exit 1
done <<'CASES'
a separate mask|16||--mask sheet.msk
the mask inside|16|--interleave|--interleave
four shifted copies, a separate mask|24|--shifts 4|--mask sheet.msk
four shifted copies, the mask inside|24|--shifts 4 --interleave|--interleave
four shifted copies, the repeated frame stored once|24|--shifts 4 --dedup|--mask sheet.msk
CASES

# The harness sees a fault: the routine without its mask, (screen AND 0) OR
# sprite, blacks out the background under the see-through pixels.
convert 16 -- --mask sheet.msk
mkdir broken
sed 's/and (ix+0)/and 0/' "$top/examples/z80/draw_masked.asm" >broken/draw_masked.asm
cp "$top/examples/z80/demo.asm" broken/
grep -q 'and 0$' broken/draw_masked.asm || { echo "z80_demo: no mask to leave out in draw_masked.asm"; exit 1; }
if run_both "a routine without its mask" broken >broken.log 2>&1; then
  echo "z80_demo: the harness took a routine that leaves the mask out"; exit 1
fi
grep -q 'pixels differ' broken.log || { echo "z80_demo: the routine without its mask failed, but not on its pixels:"; cat broken.log; exit 1; }

# A sheet in the whole-block layout (mode 1) would draw garbage: neither
# assembler takes the demo around its include.
"$quadrelle" -q -f 16x16 -t 0 --asm -o sheet.spr sheet.bmp 1
refuses() {
  if "$@" >mode1.log 2>&1 </dev/null; then echo "z80_demo: $1 took a sheet in mode 1"; exit 1; fi
  grep -q sheet_not_in_the_line_by_line_layout mode1.log ||
    { echo "z80_demo: $1 refused a sheet in mode 1, but not for its layout:"; cat mode1.log; exit 1; }
}
refuses pasmo -I "$top/examples/z80" "$top/examples/z80/demo.asm" mode1.bin
refuses z80asm -I "$top/examples/z80" -o mode1.bin "$top/examples/z80/demo.asm"

echo "z80_demo: the demo, assembled by pasmo and z80asm, draws every frame and copy as the previewer shows them"
