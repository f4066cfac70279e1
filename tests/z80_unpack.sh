#!/usr/bin/env bash
# The ZX0 unpacker of examples/z80 on a Z80: assembled by pasmo and by
# z80asm (the same bytes), and run by the harness on every vector of
# tests/data/zx0 (the reference compressor's stream and quadrelle's) and on
# thousands of inputs packed by quadrelle's packer. Then the harness must
# see the fault of a routine that reads the offset's high part without
# complementing it.
#
#   tests/z80_unpack.sh HARNESS
# Exits with 77 (skipped), and says so, when a tool is not installed (the
# harness is "libz80ex" when it was not built for want of the library).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$(dirname "$0")/need_tools.sh"
need_tools z80_unpack pasmo=pasmo z80asm=z80asm "$1"=libz80ex-dev
harness=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# assemble FOLDER: the routine of FOLDER at #0010, as pasmo.bin and z80asm.bin.
assemble() {
  pasmo -I "$1" "$top/tests/z80/unpack_at_10h.asm" pasmo.bin >pasmo.log 2>&1 </dev/null ||
    { echo "z80_unpack: pasmo failed:"; cat pasmo.log; exit 1; }
  z80asm -I "$1" -o z80asm.bin "$top/tests/z80/unpack_at_10h.asm" >z80asm.log 2>&1 </dev/null ||
    { echo "z80_unpack: z80asm failed:"; cat z80asm.log; exit 1; }
  cmp -s pasmo.bin z80asm.bin || { echo "z80_unpack: pasmo and z80asm assemble the routine differently"; exit 1; }
}

assemble "$top/examples/z80"
echo "z80_unpack: the routine is $(stat -c %s pasmo.bin) bytes"
"$harness" pasmo.bin "$top/tests/data/zx0"

mkdir broken
sed 's/^    ccf /    nop /' "$top/examples/z80/unpack_zx0.asm" >broken/unpack_zx0.asm
grep -q '^    nop ' broken/unpack_zx0.asm || { echo "z80_unpack: no ccf to leave out in unpack_zx0.asm"; exit 1; }
assemble broken
if "$harness" pasmo.bin "$top/tests/data/zx0" >broken.log 2>&1; then
  echo "z80_unpack: the harness took a routine that reads the offsets wrong"; exit 1
fi
grep -q 'differ\|did not return\|outside\|at the end' broken.log ||
  { echo "z80_unpack: the broken routine failed, but not on its output:"; head broken.log; exit 1; }
echo "z80_unpack: the routine, assembled by pasmo and z80asm, unpacks every vector and packed input exactly"
