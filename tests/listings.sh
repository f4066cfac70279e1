#!/usr/bin/env bash
# The listings, taken by the real tools: a sheet of 4 frames with a mask and
# both listings is assembled with pasmo and with z80asm, in a program that
# puts every EQU value and label in a table before the INCBINs, and the C
# header is compiled with gcc (-std=c99 -Wall -Wextra -pedantic, warnings as
# errors) into a program that checks its arrays against the files, and with
# sdcc for the Z80. Then: a sprite without a mask; two headers in one C
# file; a name far longer than a C name may be; and an include assembled
# from the folder above the sprite's, with -I and with --incbin-dir.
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

# Both assemblers on main.asm, each program compared with expected.bin.
assemble() {
  pasmo "$@" main.asm pasmo.bin >pasmo.log 2>&1 || { echo "listings: pasmo $* failed:"; cat pasmo.log; exit 1; }
  cmp pasmo.bin expected.bin || { echo "listings: pasmo's program ($*) is not as expected"; exit 1; }
  z80asm "$@" -o z80asm.bin main.asm >z80asm.log 2>&1 || { echo "listings: z80asm $* failed:"; cat z80asm.log; exit 1; }
  cmp z80asm.bin expected.bin || { echo "listings: z80asm's program ($*) is not as expected"; exit 1; }
}

# Without a mask: no _MASK label in the include, no array in the header.
"$quadrelle" -q --asm --c -o plain.spr "2 hero-walk.bmp"
if grep -q _MASK plain.inc plain.h; then echo "listings: a listing without a mask names one"; exit 1; fi
printf '    ORG 0\n    DEFW plain_SPRITE, plain_BYTES\n    INCLUDE "plain.inc"\n' >main.asm
python3 - >expected.bin <<'PY'
import struct, sys
sprite = open("plain.spr", "rb").read()
sys.stdout.buffer.write(struct.pack("<2H", 4, len(sprite)) + sprite)
PY
assemble

# Two headers of different sprites, one of them twice, in one C file: each
# has a guard of its own.
cat >both.c <<C
#include "2 hero-walk.h"
#include "plain.h"
#include "2 hero-walk.h"
unsigned char first(void) { return ${p}_SPRITE[0] ^ ${p}_MASK[0] ^ plain_SPRITE[0]; }
C
gcc -std=c99 -Wall -Wextra -pedantic -Werror -c both.c -o both.o || { echo "listings: gcc does not take both headers"; exit 1; }
sdcc -mz80 -c both.c >sdcc.log 2>&1 || { echo "listings: sdcc does not take both headers:"; cat sdcc.log; exit 1; }

# A stem of 250 characters: every name of the listings within the 63
# characters of a C name, and sdcc takes the header without a word.
long=$(printf 'walk%.0s' $(seq 62))ab
cp "2 hero-walk.bmp" "$long.bmp"
"$quadrelle" -q -t 0 --asm --c "$long.bmp"
python3 - "$long" <<'PY' || exit 1
import re, sys
stem = sys.argv[1]
for listing in (stem + ".inc", stem + ".h"):
    for line in open(listing):
        if line.startswith(("; ", "/* ")):
            continue
        for name in re.findall(r"[A-Za-z_][A-Za-z0-9_]*", re.sub(r'"[^"]*"', "", line)):
            if len(name) > 63:
                sys.exit("listings: %s holds a name of %d characters" % (listing[-4:], len(name)))
PY
lp=$(sed -n 's/_WIDTH: EQU.*//p' "$long.inc")
printf '#include "%s.h"\nunsigned char first(void) { return %s_SPRITE[0] ^ %s_MASK[0]; }\n' "$long" "$lp" "$lp" >long.c
sdcc -mz80 -c long.c >sdcc.log 2>&1 || { echo "listings: sdcc does not take a long name's header:"; cat sdcc.log; exit 1; }
[ ! -s sdcc.log ] || { echo "listings: sdcc warns on a long name's header:"; cat sdcc.log; exit 1; }
gcc -std=c99 -Wall -Wextra -pedantic -Werror -c long.c -o long.o || { echo "listings: gcc does not take a long name's header"; exit 1; }
printf '    ORG 0\n    DEFW %s_SPRITE, %s_MASK\n    INCLUDE "%s.inc"\n' "$lp" "$lp" "$long" >main.asm
python3 - "$long" >expected.bin <<'PY'
import struct, sys
sprite, mask = (open(sys.argv[1] + ext, "rb").read() for ext in (".spr", ".msk"))
sys.stdout.buffer.write(struct.pack("<2H", 4, 4 + len(sprite)) + sprite + mask)
PY
assemble

# The game sheet of docs/sprites.md, from the project's root: the include names the
# files alone, so the assemblers need -I gfx; with --incbin-dir gfx they
# need nothing.
mkdir -p root/gfx && cp "2 hero-walk.bmp" root/gfx/hero.bmp && cd root
"$quadrelle" -q -f 16x16 -t 0 --asm gfx/hero.bmp
printf '    ORG 0\n    DEFW hero_SPRITE, hero_MASK\n    INCLUDE "gfx/hero.inc"\n' >main.asm
python3 - >expected.bin <<'PY'
import struct, sys
sprite, mask = (open("gfx/hero" + ext, "rb").read() for ext in (".spr", ".msk"))
sys.stdout.buffer.write(struct.pack("<2H", 4, 4 + len(sprite)) + sprite + mask)
PY
if pasmo main.asm pasmo.bin >/dev/null 2>&1; then echo "listings: pasmo found gfx/hero.spr with no -I"; exit 1; fi
assemble -I gfx
"$quadrelle" -q -f 16x16 -t 0 --asm --incbin-dir gfx gfx/hero.bmp
grep -qx '    INCBIN "gfx/hero.spr"' gfx/hero.inc || { echo "listings: the INCBIN is not of gfx/hero.spr"; exit 1; }
assemble
cd ..

echo "listings: pasmo, z80asm, gcc and sdcc take them"
