#!/usr/bin/env bash
# The listings, taken by the real tools: a sheet of 4 frames with a mask and
# both listings is assembled with pasmo and with z80asm, in a program that
# puts every EQU value and label in a table before the INCBINs, and the C
# header is compiled with gcc (-std=c99 -Wall -Wextra -pedantic, warnings as
# errors) into a program that checks its arrays against the files, and with
# sdcc for the Z80.
#
#   tests/listings.sh QUADRELLE
# Exits with 77 (skipped), and says so, when a tool is not installed.
set -euo pipefail
quadrelle=$(realpath "$1")
top=$(cd "$(dirname "$0")/.." && pwd)
. "$(dirname "$0")/need_tools.sh"
need_tools listings pasmo=pasmo z80asm=z80asm sdcc=sdcc gcc=gcc cmp=diffutils python3=python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The example (64 x 32) as 8 frames of 16 x 16, black see-through, and a
# name that must be made a C and assembler name.
cp "$top/examples/rainbow.bmp" "2 hero-walk.bmp"
"$quadrelle" -q -f 16x16 -t 0 --asm --c -o "2 hero-walk.spr" "2 hero-walk.bmp" 1
ls "2 hero-walk.msk" "2 hero-walk.inc" "2 hero-walk.h" >/dev/null
p=spr_2_hero_walk
sprite_bytes=$(stat -c %s "2 hero-walk.spr")
[ "$sprite_bytes" -eq $((8 * (2 + 16 * 16 / 2))) ] || { echo "listings: the sprite is $sprite_bytes bytes"; exit 1; }

# Each value as a 16-bit word, then the two labels; the INCBINs follow.
cat >main.asm <<ASM
    ORG 0
    DEFW ${p}_WIDTH, ${p}_HEIGHT, ${p}_FRAMES, ${p}_LINE_BYTES, ${p}_BLOCK_BYTES, ${p}_FRAME_BYTES, ${p}_BYTES
    DEFW ${p}_SPRITE, ${p}_MASK
    INCLUDE "2 hero-walk.inc"
ASM
# The words the table must hold: 16, 16, 8, 2, 32, 130, 1040, then the two
# labels, 18 and 18 + 1040; then the sprite's and the mask's bytes.
python3 - "$sprite_bytes" >expected.bin <<'PY'
import struct, sys
size = int(sys.argv[1])
sys.stdout.buffer.write(struct.pack("<9H", 16, 16, 8, 2, 32, 130, size, 18, 18 + size))
sys.stdout.buffer.write(open("2 hero-walk.spr", "rb").read() + open("2 hero-walk.msk", "rb").read())
PY
pasmo main.asm pasmo.bin >pasmo.log 2>&1 || { echo "listings: pasmo failed:"; cat pasmo.log; exit 1; }
cmp pasmo.bin expected.bin || { echo "listings: pasmo's program is not as expected"; exit 1; }
z80asm -o z80asm.bin main.asm >z80asm.log 2>&1 || { echo "listings: z80asm failed:"; cat z80asm.log; exit 1; }
cmp z80asm.bin expected.bin || { echo "listings: z80asm's program is not as expected"; exit 1; }

cat >check.c <<C
#include <stdio.h>
#include <string.h>
#include "2 hero-walk.h"

static int same(const char* path, const unsigned char* bytes, unsigned long size) {
    static unsigned char file[${sprite_bytes} + 1];
    FILE* f = fopen(path, "rb");
    unsigned long got = f ? (unsigned long)fread(file, 1, sizeof file, f) : 0;
    if (f) fclose(f);
    return got == size && memcmp(file, bytes, size) == 0;
}

int main(void) {
    int ok = ${p}_WIDTH == 16 && ${p}_HEIGHT == 16 && ${p}_FRAMES == 8 && ${p}_LINE_BYTES == 2 &&
             ${p}_BLOCK_BYTES == 32 && ${p}_FRAME_BYTES == 130 && ${p}_BYTES == ${sprite_bytes} &&
             sizeof ${p}_SPRITE == ${p}_BYTES && sizeof ${p}_MASK == ${p}_BYTES;
    ok = ok && same("2 hero-walk.spr", ${p}_SPRITE, sizeof ${p}_SPRITE);
    ok = ok && same("2 hero-walk.msk", ${p}_MASK, sizeof ${p}_MASK);
    puts(ok ? "ok" : "different");
    return ok ? 0 : 1;
}
C
gcc -std=c99 -Wall -Wextra -pedantic -Werror -o check check.c || { echo "listings: gcc does not take the header"; exit 1; }
./check || { echo "listings: the header's arrays or values are not the files'"; exit 1; }
printf '#include "2 hero-walk.h"\nunsigned char first(void) { return %s_SPRITE[0] ^ %s_MASK[0]; }\n' "$p" "$p" >z80.c
sdcc -mz80 -c z80.c >sdcc.log 2>&1 || { echo "listings: sdcc does not take the header:"; cat sdcc.log; exit 1; }

# The same input gives the same files.
mkdir again && cp "2 hero-walk.bmp" again/ && (cd again && "$quadrelle" -q -f 16x16 -t 0 --asm --c \
  -o "2 hero-walk.spr" "2 hero-walk.bmp" 1)
for file in "2 hero-walk.inc" "2 hero-walk.h"; do
  cmp "$file" "again/$file" || { echo "listings: $file differs from one run to the next"; exit 1; }
done
echo "listings: pasmo, z80asm, gcc and sdcc take them"
