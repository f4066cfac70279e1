#!/usr/bin/env bash
# The demo of examples/z80 on Fuse's Pentagon 1024 SL, an emulator of the
# machine independent of the kit's own model: tests/z80_demo.sh converts the
# sheets and the background, assembles the demo with pasmo and z80asm, and
# keeps each program with the screen it must show; each program runs here
# from ROMs of the test's own (tests/fuse/loader.asm, assembled with pasmo,
# copies it to #8000 and the background's screen file to pages 0 and 1;
# zeros there for a program that brings its background packed), in
# fuse-gtk on an X server of its own (Xvfb); a picture of the window (xwd)
# is read back and every pixel of the 256 x 192 screen compared
# (tests/fuse/compare_screen.py). A program that z80asm assembles to the
# same bytes as pasmo is run once. A demo that never turns the mode on, and
# a packed one that never unpacks its screen, must fail the comparison.
#
#   tests/fuse_demo.sh QUADRELLE QUADRELLE_PREVIEW HARNESS
# Exits with 77 (skipped), and says so, when a tool is not installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/need_tools.sh"
need_tools fuse_demo fuse-gtk=fuse-emulator-gtk Xvfb=xvfb xwd=x11-apps xwdtopnm=netpbm pasmo=pasmo \
  z80asm=z80asm python3=python3 "$3"=libz80ex-dev
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/cases"
bash "$here/z80_demo.sh" "$1" "$2" "$3" "$work/cases" >"$work/z80_demo.log" 2>&1 ||
  { echo "fuse_demo: the demo fails on the kit's own model:"; cat "$work/z80_demo.log"; exit 1; }
cd "$work"
cp "$here/fuse/loader.asm" .
head -c 16384 /dev/zero >rom-2.rom    # the TR-DOS ROM's place: never run

. "$here/fuse/run_fuse.sh"

# Runs one program on Fuse, the background's screen file in pages 0 and 1
# (the same in every case), or zeros with "packed", and compares its
# screen with EXPECTED.ppm. Prints the comparison.
#   on_fuse PROGRAM EXPECTED.ppm [packed]
on_fuse() {
  cp "$1" PROGRAM.bin
  if [ "${3:-}" = packed ]; then
    head -c 16384 /dev/zero >rom-0.rom
    head -c 16384 /dev/zero >rom-1.rom
  else
    head -c 16384 cases/back.screen >rom-0.rom
    { tail -c 8192 cases/back.screen; head -c 8192 /dev/zero; } >rom-1.rom
  fi
  pasmo loader.asm rom-3.rom >pasmo.log 2>&1 || { cat pasmo.log; return 2; }
  fuse_screen "$2" --rom-pentagon1024-0 rom-0.rom --rom-pentagon1024-1 rom-1.rom \
    --rom-pentagon1024-2 rom-2.rom --rom-pentagon1024-3 rom-3.rom
}

# The runs, in one X server of their own.
xvfb=
trap '[ -z "$xvfb" ] || kill -KILL "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb || { echo "fuse_demo: no X server"; exit 1; }

failed=0
for ((case_number = 1; ; case_number++)); do
  number=cases/$case_number name=cases/$case_number.txt
  [ -e "$name" ] || break
  kind=
  [ ! -e "$number.zx0" ] || kind=packed
  for assembler in pasmo z80asm; do
    if [ "$assembler" != pasmo ] && cmp -s "$number-$assembler.bin" "$number-pasmo.bin"; then
      echo "fuse_demo: $(cat "$name"), assembled by $assembler: the same bytes as pasmo's"
    elif result=$(on_fuse "$number-$assembler.bin" "$number.ppm" $kind); then
      echo "fuse_demo: $(cat "$name"), assembled by $assembler: $result"
    else
      echo "fuse_demo: $(cat "$name"), assembled by $assembler, shows wrong on Fuse: $result"; failed=1
    fi
  done
done
# FAULT|PROGRAM|KIND
while IFS='|' read -r fault program kind; do
  status=0
  result=$(on_fuse "cases/$program.bin" "cases/$program.ppm" $kind) || status=$?
  if [ "$status" -ne 1 ]; then
    echo "fuse_demo: $fault was not caught on Fuse (status $status): $result"; failed=1
  else
    echo "fuse_demo: $fault fails, as it must: $result"
  fi
done <<'FAULTS'
a demo that never turns the mode on|mode-off|
a packed demo that never unpacks its screen|unpack-off|packed
FAULTS
exit "$failed"
