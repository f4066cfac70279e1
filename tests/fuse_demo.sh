#!/usr/bin/env bash
# The demo of examples/z80 on Fuse's Pentagon 1024 SL, an emulator of the
# machine independent of the kit's own model: tests/z80_demo.sh converts the
# sheets and the background, assembles the demo with pasmo and z80asm, and
# keeps each program with the screen it must show; each program runs here
# from ROMs of the test's own (tests/fuse/loader.asm, assembled with pasmo,
# copies it to #8000 and the background's screen file to pages 0 and 1),
# in fuse-gtk on an X server of its own (Xvfb); a picture of the window (xwd) is read back and
# every pixel of the 256 x 192 screen compared (tests/fuse/compare_screen.py).
# A demo that never turns the mode on must fail the comparison.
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

# Runs one program (its background is the same in every case) on Fuse and
# compares its screen with EXPECTED.ppm. Prints the comparison.
#   on_fuse PROGRAM EXPECTED.ppm
on_fuse() {
  cp "$1" PROGRAM.bin
  pasmo loader.asm rom-3.rom >pasmo.log 2>&1 || { cat pasmo.log; return 2; }
  fuse_screen "$2" --rom-pentagon1024-0 rom-0.rom --rom-pentagon1024-1 rom-1.rom \
    --rom-pentagon1024-2 rom-2.rom --rom-pentagon1024-3 rom-3.rom
}

# The runs, in one X server of their own.
xvfb=
trap '[ -z "$xvfb" ] || kill -KILL "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb || { echo "fuse_demo: no X server"; exit 1; }

failed=0
# The background: the same screen file in every case, from z80_demo.sh.
head -c 16384 cases/back.screen >rom-0.rom
{ tail -c 8192 cases/back.screen; head -c 8192 /dev/zero; } >rom-1.rom
for name in cases/*.txt; do
  number=${name%.txt}
  for assembler in pasmo z80asm; do
    if result=$(on_fuse "$number-$assembler.bin" "$number.ppm"); then
      echo "fuse_demo: $(cat "$name"), assembled by $assembler: $result"
    else
      echo "fuse_demo: $(cat "$name"), assembled by $assembler, shows wrong on Fuse: $result"; failed=1
    fi
  done
done
status=0
result=$(on_fuse cases/mode-off.bin cases/1.ppm) || status=$?
if [ "$status" -ne 1 ]; then
  echo "fuse_demo: a demo that never turns the mode on was not caught on Fuse (status $status): $result"; failed=1
else
  echo "fuse_demo: a demo that never turns the mode on fails, as it must: $result"
fi
exit "$failed"
