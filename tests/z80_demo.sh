#!/usr/bin/env bash
# The routines of examples/z80 on a model of the Pentagon 1024 SL: a sheet
# of four 16 x 16 frames with see-through pixels (and opaque black ones,
# and the last frame a repeat of the second) is converted with its mask in a
# file of its own and inside, with and without four shifted copies of each
# frame (and once with the repeat stored once), and a 256 x 192 background
# as a screen file; the demo is assembled with pasmo and with z80asm around
# each include, and run by the harness, which checks every pixel of the
# screen against the previewer's pictures of the background and of the
# frames at the demo's places, across the thirds and clipped at every edge.
# The same with the background packed (--screen --zx0) and the sheet packed
# a frame at a time (--zx0-frames) or whole (--zx0): the demo's packed
# forms hold both and unpack them before they draw, and the harness gives
# them no background in pages 0 and 1.
# Then the harness must see the faults of a routine that leaves the mask
# out, of a next_line for lines one after another, of a demo that never
# turns the mode on, of one that never unpacks its screen, of one that
# draws frames it never unpacked, and of an unpacker that reads offsets
# wrong; and the assemblers refuse a sheet in mode 1, and one too large for
# the packed demo's buffer.
#
#   tests/z80_demo.sh QUADRELLE QUADRELLE_PREVIEW HARNESS [EXPECTED_FOLDER]
# With EXPECTED_FOLDER, each case's programs and expected screen are kept
# there (N-pasmo.bin, N-z80asm.bin, N.ppm, N.txt its name, and N.zx0 when
# the program brings its background packed, with back.screen), and the
# programs of two faults with the screens they should show: mode-off.bin,
# the demo that never turns the mode on, over case 1's sheet (1.ppm), and
# unpack-off.bin, the packed demo that never unpacks its screen
# (unpack-off.ppm), for the check on Fuse (tests/fuse_demo.sh).
# Exits with 77 (skipped), and says so, when a tool is not installed (the
# harness is "libz80ex" when it was not built for want of the library).
set -euo pipefail
quadrelle=$(realpath "$1")
preview=$(realpath "$2")
top=$(cd "$(dirname "$0")/.." && pwd)
. "$(dirname "$0")/need_tools.sh"
need_tools z80_demo pasmo=pasmo z80asm=z80asm python3=python3 "$3"=libz80ex-dev
harness=$(realpath "$3")
keep=${4:+$(realpath "$4")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# 64 x 16, 4-bit: index 0 is see-through (-t 0) and black, index 1 the same
# black but opaque, 2 to 15 the other screen colours. Frames 0 to 2 are
# drawn at random, a third of their pixels see-through; frame 3 is frame 1.
PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$top/tests/support" python3 - <<'PY'
from bmp4 import screen_colors, write_bmp4
colors = [(0, 0, 0), (0, 0, 0)] + screen_colors()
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
write_bmp4("sheet.bmp", pixels, colors)

# The background: 256 x 192, every colour, most neighbours unlike, and no
# two lines of a character row alike.
width, height = 256, 192
pixels = [[1 + ((x // 3) * 5 + (y // 2) * 3 + (x * y) % 7) % 15 for x in range(width)] for y in range(height)]
write_bmp4("back.bmp", pixels, colors)
PY
"$quadrelle" -q --screen -o back.screen back.bmp
"$preview" --screen -o back-preview.bmp back.screen >/dev/null
[ -z "$keep" ] || cp back.screen "$keep/back.screen"
# The packed files, with their includes, in zx0/: the packed demo's folder.
mkdir zx0
"$quadrelle" -q --screen --zx0 --asm -o zx0/back.screen back.bmp

# The sheet converted, with the include, and the previewer's picture of its
# stored frames in a row (FRAME_WIDTH wide each: 16, or 24 with shifts);
# with PACKING (--zx0 or --zx0-frames, else ""), converted so again in
# zx0/. The harness reads the unpacked sheet's include, here, whichever the
# demo draws: its frame table says which stored frame of the preview each
# entry is.
#   convert FRAME_WIDTH PACKING CONVERTER_OPTIONS... -- PREVIEWER_OPTIONS...
convert() {
  local width=$1 packing=$2 options=()
  shift 2
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  rm -f sheet.spr sheet.msk sheet.inc preview.bmp zx0/sheet.spr zx0/sheet.msk zx0/sheet.inc
  "$quadrelle" -q -f 16x16 -t 0 --asm "${options[@]}" -o sheet.spr sheet.bmp
  "$preview" -f "${width}x16" "$@" -o preview.bmp sheet.spr >/dev/null
  [ -z "$packing" ] || "$quadrelle" -q -f 16x16 -t 0 --asm "$packing" "${options[@]}" -o zx0/sheet.spr sheet.bmp
}

# Assembles the demo around the sheet's include with both assemblers and
# runs each program: demo.asm, or with PACKING its packed form
# (demo_zx0.asm, demo_zx0_frames.asm) in zx0/; the routines and the demo
# are read from examples/z80 (-I), the includes and their INCBINs from the
# folder assembled in. A case of DEMO_FOLDER is a fault's, not kept.
#   run_both CASE PACKING [DEMO_FOLDER]
cases=0
run_both() {
  local name=$1 packing=$2 sources=${3:-$top/examples/z80} expected=() demo=demo.asm at=. packed=()
  case $packing in
    --zx0) demo=demo_zx0.asm ;;
    --zx0-frames) demo=demo_zx0_frames.asm ;;
  esac
  [ -z "$packing" ] || { at=zx0; packed=(--packed); }
  (cd "$at" && pasmo -I "$sources" "$sources/$demo" "$work/pasmo.bin") >pasmo.log 2>&1 </dev/null ||
    { echo "z80_demo: pasmo failed ($name):"; cat pasmo.log; exit 1; }
  (cd "$at" && z80asm -I "$sources" -o "$work/z80asm.bin" "$sources/$demo") >z80asm.log 2>&1 </dev/null ||
    { echo "z80_demo: z80asm failed ($name):"; cat z80asm.log; exit 1; }
  [ -z "$keep" ] || expected=(expected.ppm)
  for program in pasmo.bin z80asm.bin; do
    "$harness" "${packed[@]}" "$program" sheet.inc preview.bmp "$sources/demo_main.asm" back.screen back-preview.bmp \
      "${expected[@]}" </dev/null || { echo "z80_demo: $name, assembled by ${program%.bin}, draws wrong"; return 1; }
  done
  if [ -n "$keep" ] && [ $# -lt 3 ]; then
    cases=$((cases + 1))
    cp pasmo.bin "$keep/$cases-pasmo.bin"
    cp z80asm.bin "$keep/$cases-z80asm.bin"
    cp expected.ppm "$keep/$cases.ppm"
    echo "$name" >"$keep/$cases.txt"
    [ -z "$packing" ] || : >"$keep/$cases.zx0"
  fi
}

# CASE|FRAME_WIDTH|CONVERTER_OPTIONS|PACKING|PREVIEWER_OPTIONS
while IFS='|' read -r name width options packing view; do
  # shellcheck disable=SC2086  # the options are words
  convert "$width" "$packing" $options -- $view
  run_both "$name" "$packing" || exit 1
done <<'CASES'
a separate mask|16|||--mask sheet.msk
the mask inside|16|--interleave||--interleave
four shifted copies, a separate mask|24|--shifts 4||--mask sheet.msk
four shifted copies, the mask inside|24|--shifts 4 --interleave||--interleave
four shifted copies, the repeated frame stored once|24|--shifts 4 --dedup||--mask sheet.msk
packed, the sheet a frame at a time, a separate mask|16||--zx0-frames|--mask sheet.msk
packed, the sheet a frame at a time, four shifted copies, the mask inside|24|--shifts 4 --interleave|--zx0-frames|--interleave
packed, the sheet a frame at a time, four shifted copies, the repeated frame stored once|24|--shifts 4 --dedup|--zx0-frames|--mask sheet.msk
packed, the sheet whole, four shifted copies, a separate mask|24|--shifts 4|--zx0|--mask sheet.msk
packed, the sheet whole, the mask inside|16|--interleave|--zx0|--interleave
CASES

# The harness sees the faults: the routine without its mask, (screen AND 0)
# OR sprite, blacks out the background under the see-through pixels; a
# next_line for lines one after another puts a frame's lines where the
# screen has others; a demo that never turns the mode on shows nothing.
# The packed demo that never unpacks its screen shows none; one that
# never unpacks its frames draws what the buffer holds (the background's
# bytes, their first two a frame's size); an unpacker that takes the
# offsets' high part as stored, not complemented, copies from elsewhere.
# Each is one sed script on one file; KEEP names the program kept for Fuse.
convert 16 --zx0-frames -- --mask sheet.msk
# FAULT|PACKING|FILE|SED_SCRIPT|WHAT_THE_HARNESS_SAYS|KEEP
while IFS='|' read -r fault packing file script says kept; do
  rm -rf broken
  mkdir broken
  cp "$top"/examples/z80/*.asm broken/
  sed "$script" "$top/examples/z80/$file" >"broken/$file"
  ! cmp -s "broken/$file" "$top/examples/z80/$file" || { echo "z80_demo: no change made for $fault"; exit 1; }
  if run_both "$fault" "$packing" "$work/broken" >broken.log 2>&1; then
    echo "z80_demo: the harness took $fault"; exit 1
  fi
  grep -q "$says" broken.log || { echo "z80_demo: $fault failed, but not as it should:"; cat broken.log; exit 1; }
  if [ -n "$keep" ] && [ -n "$kept" ]; then
    cp pasmo.bin "$keep/$kept.bin"
    cp expected.ppm "$keep/$kept.ppm"
  fi
done <<'FAULTS'
a routine that leaves the mask out||draw_masked.asm|s/and (ix+0)/and 0/|pixels differ|
a next_line for lines one after another||screen.asm|/^next_line:/,/^    ret$/c\next_line:\n    ld a,e\n    add a,32\n    ld e,a\n    ret nc\n    inc d\n    ret|pixels differ|
a demo that never turns the mode on||demo_main.asm|s/^    call screen_on$/    nop/|the 16-colour mode is off|mode-off
a packed demo that never unpacks its screen|--zx0-frames|demo_main.asm|s/^    call show_packed_screen$/    nop/|pixels differ|unpack-off
a packed demo that draws frames it never unpacked|--zx0-frames|demo_main.asm|s/^    call unpack_zx0$/    nop/|pixels differ|
an unpacker that reads the offsets wrong|--zx0-frames|unpack_zx0.asm|s/^    ccf /    nop /|pixels differ|
FAULTS

# A sheet in the whole-block layout (mode 1) would draw garbage, and one
# whose unpacked files outgrow the packed demo's buffer (--shifts 8: 12416
# bytes of each, the buffer 8192) would overwrite the page at #c000:
# neither assembler takes the demo around its include.
#   refuses SHEET NAME_IN_THE_ERROR FOLDER DEMO
refuses() {
  local what=$1 name=$2 at=$3 demo=$4 assembler
  for assembler in pasmo z80asm; do
    if (cd "$at" && case $assembler in
          pasmo) pasmo -I "$top/examples/z80" "$top/examples/z80/$demo" "$work/refused.bin" ;;
          *) z80asm -I "$top/examples/z80" -o "$work/refused.bin" "$top/examples/z80/$demo" ;;
        esac) >refused.log 2>&1 </dev/null; then
      echo "z80_demo: $assembler took $what"; exit 1
    fi
    grep -q "$name" refused.log ||
      { echo "z80_demo: $assembler refused $what, but not for that:"; cat refused.log; exit 1; }
  done
}
"$quadrelle" -q -f 16x16 -t 0 --asm -o sheet.spr sheet.bmp 1
refuses "a sheet in mode 1" sprite_not_in_the_line_by_line_layout . demo.asm
"$quadrelle" -q -f 16x16 -t 0 --asm --zx0 --shifts 8 -o zx0/sheet.spr sheet.bmp
refuses "a sheet too large for the buffer" sheet_too_large_for_the_buffer zx0 demo_zx0.asm

echo "z80_demo: the demo, assembled by pasmo and z80asm, shows the background and every frame at its places, clipped at every edge, as the previewer shows them, unpacked and unpacking its packed screen and sheet"
