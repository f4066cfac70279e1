#!/usr/bin/env bash
# The listings, taken by the real tools. Each row of `sheets` is a sheet
# (the example, or it with repeated frames) converted with both listings,
# plain, with shifted copies or with repeats stored once: pasmo and z80asm
# assemble a program that puts every fact and label in a table before the
# include's frame table and INCBINs, gcc compiles the C header (-std=c99
# -Wall -Wextra -pedantic, warnings as errors) into a program that writes
# the same facts, table and arrays, and sdcc compiles it for the Z80. Every
# entry of the frame table must be where that frame and copy, converted
# alone, is in the sprite and mask files. Then: a sprite without a mask;
# two headers in one C file; a name far longer than a C name may be; and an
# include assembled from the folder above the sprite's, with -I and with
# --incbin-dir; a whole screen's listings (--screen); and the listings of
# packed files (--zx0, --zx0-frames).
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
# Its characters other than letters and digits make '_', and the name's
# hash follows, so that no other name gives the same prefix.
p=spr_2_hero_walk_50887edb
sprite_bytes=$(stat -c %s "2 hero-walk.spr")
[ "$sprite_bytes" -eq $((8 * (2 + 16 * 16 / 2))) ] || { echo "listings: the sprite is $sprite_bytes bytes"; exit 1; }

# The same input gives the same files.
mkdir again && cp "2 hero-walk.bmp" again/ && (cd again && "$quadrelle" -q -f 16x16 -t 0 --asm --c \
  -o "2 hero-walk.spr" "2 hero-walk.bmp" 1)
for file in "2 hero-walk.inc" "2 hero-walk.h"; do
  cmp "$file" "again/$file" || { echo "listings: $file differs from one run to the next"; exit 1; }
done

# The facts, in the order a row gives them and the programs below put them.
facts=(WIDTH HEIGHT FRAMES LINE_BYTES BLOCK_BYTES FRAME_BYTES BYTES HEADER_BYTES LAYOUT INTERLEAVED SHIFTS STORED)

# A program of the listing's facts and labels as words, then what the
# include assembles to: its frame table and its INCBINs. A C program that
# writes the same facts and the frame table as words, then the header's
# arrays, to the file its argument names. And a C file for sdcc.
#   write_programs PREFIX LISTING_STEM MASK(0/1)
write_programs() {
  local p=$1 stem=$2 mask=$3 fact
  {
    printf '    ORG 0\n'
    for fact in "${facts[@]}"; do printf '    DEFW %s_%s\n' "$p" "$fact"; done
    printf '    DEFW %s_FRAME_TABLE, %s_SPRITE\n' "$p" "$p"
    [ "$mask" = 0 ] || printf '    DEFW %s_MASK\n' "$p"
    printf '    INCLUDE "%s.inc"\n' "$stem"
  } >main.asm
  {
    printf '#include <stdio.h>\n#include "%s.h"\n\n' "$stem"
    printf 'static void word(FILE* f, unsigned long value) {\n'
    printf '    fputc((int)(value & 255), f);\n    fputc((int)(value >> 8), f);\n}\n\n'
    printf 'int main(int argc, char** argv) {\n    FILE* f = argc > 1 ? fopen(argv[1], "wb") : NULL;\n'
    printf '    unsigned long i;\n    if (f == NULL) return 1;\n'
    for fact in "${facts[@]}"; do printf '    word(f, %s_%s);\n' "$p" "$fact"; done
    printf '    for (i = 0; i < %s_FRAMES * %s_SHIFTS; ++i) word(f, %s_FRAME_OFFSET[i]);\n' "$p" "$p" "$p"
    printf '    fwrite(%s_SPRITE, 1, sizeof %s_SPRITE, f);\n' "$p" "$p"
    [ "$mask" = 0 ] || printf '    fwrite(%s_MASK, 1, sizeof %s_MASK, f);\n' "$p" "$p"
    printf '    return fclose(f) == 0 ? 0 : 1;\n}\n'
  } >check.c
  printf '#include "%s.h"\nunsigned short offset(unsigned char f) { return %s_FRAME_OFFSET[f] + %s_SPRITE[0]; }\n' \
    "$stem" "$p" "$p" >z80.c
}

# What both programs must hold, read from pasmo's: the facts the row
# gives, the labels where the include puts them, a frame table whose every
# entry is the offset of its frame and copy in the files, then the files'
# bytes. A frame and copy is found by converting it alone: the frame cut
# from the picture (a shifted copy moved right on a canvas one byte column
# wider, of colour 0, the see-through one of these sheets), converted with
# the row's options but those that cut, shift or share frames. Then writes
# c.bin, the C program's file as it must be.
cat >check_program.py <<'PY'
import struct, subprocess, sys
quadrelle, picture, stem, mode, options, expected = sys.argv[1:7]
options, expected = options.split(), [int(v) for v in expected.split()]
width, height, frames, frame_bytes, total, shifts, stored = (expected[i] for i in (0, 1, 2, 5, 6, 10, 11))
sprite = open(stem + ".spr", "rb").read()
try:
    mask = open(stem + ".msk", "rb").read()
except FileNotFoundError:
    mask = b""
program = open("pasmo.bin", "rb").read()
def fail(why):
    sys.exit("listings: %s: %s" % (stem, why))
words = list(struct.unpack_from("<%dH" % (len(expected) + 2 + bool(mask)), program))
if words[:len(expected)] != expected:
    fail("the facts are %s, not %s" % (words[:len(expected)], expected))
labels = words[len(expected):]
entries = frames * shifts
table_at = 2 * len(words)
if labels[:2] != [table_at, table_at + 2 * entries] or (mask and labels[2] != labels[1] + len(sprite)):
    fail("the labels are at %s" % labels)
if len(sprite) != total or stored * frame_bytes != total:
    fail("the sprite is %d bytes" % len(sprite))
table = list(struct.unpack_from("<%dH" % entries, program, table_at))
if program[table_at + 2 * entries:] != sprite + mask:
    fail("the INCBINs are not the files")

# The picture's pixels (a 4-bit BMP, bottom line first), one palette index each.
bmp = open(picture, "rb").read()
pixels_at, = struct.unpack_from("<I", bmp, 10)
bmp_width, bmp_height = struct.unpack_from("<ii", bmp, 18)
row_bytes = (bmp_width + 7) // 8 * 4
def pixel(x, y):
    byte = bmp[pixels_at + (bmp_height - 1 - y) * row_bytes + x // 2]
    return byte >> 4 if x % 2 == 0 else byte & 15
def write_bmp(path, w, h, pixel_at):
    row = (w + 7) // 8 * 4
    pixels = b"".join(bytes((pixel_at(x, y) << 4) | pixel_at(x + 1, y) for x in range(0, w, 2)).ljust(row, b"\0")
                      for y in reversed(range(h)))
    palette = bmp[54:pixels_at]
    head = struct.pack("<2sIHHIIiiHHIIiiII", b"BM", 54 + len(palette) + len(pixels), 0, 0, 54 + len(palette),
                       40, w, h, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    open(path, "wb").write(head + palette + pixels)

cut = width - (8 if shifts > 1 else 0)  # the frame's width in the picture
alone_options, skip = [], False
for option in options:
    if skip:
        skip = False
    elif option in ("-f", "--shifts"):
        skip = True
    elif option != "--dedup":
        alone_options.append(option)
across = bmp_width // cut
for entry, offset in enumerate(table):
    f, s = divmod(entry, shifts)
    left, top, moved = f % across * cut, f // across * height, s * 8 // shifts
    def alone_pixel(x, y):
        x -= moved
        return pixel(left + x, top + y) if 0 <= x < cut else 0
    write_bmp("alone.bmp", width, height, alone_pixel)
    subprocess.run([quadrelle, "-q"] + alone_options + ["-o", "alone.spr", "alone.bmp"] + ([mode] if mode else []),
                   check=True)
    if sprite[offset:offset + frame_bytes] != open("alone.spr", "rb").read():
        fail("entry %d (frame %d copy %d) is %d, where its bytes are not" % (entry, f, s, offset))
    if mask and mask[offset:offset + frame_bytes] != open("alone.msk", "rb").read():
        fail("entry %d (frame %d copy %d) is %d, where its mask is not" % (entry, f, s, offset))
open("c.bin", "wb").write(program[:2 * len(expected)] + program[table_at:])
PY

# One row a sheet: the picture's name (the example, unless a 4-bit BMP of
# that name was made here before the loop), the converter's options, the
# mode, and the facts both listings must give, in the order of `facts`.
# Each is converted with both listings; pasmo and z80asm assemble its
# include, gcc compiles its header into a program that writes the same
# words and bytes, and sdcc compiles the header for the Z80.
sheets=(
  "2 hero-walk|-f 16x16 -t 0|1|16 16 8 2 32 130 1040 2 1 0 1 8"
  "sheet|-f 16x16 -t 0|0|16 16 8 2 32 130 1040 2 0 0 1 8"
  "sheet|-f 16x16 -t 0 --interleave|0|16 16 8 2 32 258 2064 2 0 1 1 8"
  "sheet|-f 16x16 -t 0|2|16 16 8 2 32 2 16 2 2 0 1 8"
  "sheet|-f 32x8||32 8 8 4 32 130 1040 2 0 0 1 8"
  "sheet|-t 0|0|64 32 1 8 256 1026 1026 2 0 0 1 1"
  "sheet|-f 16x16 -t 0 --shifts 4|0|24 16 8 3 48 194 6208 2 0 0 4 32"
  "sheet|-f 16x16 -t 0 --shifts 2 --interleave|1|24 16 8 3 48 386 6176 2 1 1 2 16"
  "sheet|-f 16x16 -t 0 --shifts 8|2|24 16 8 3 48 2 128 2 2 0 8 64"
  "sheet|-f 32x8 --shifts 4||40 8 8 5 40 162 5184 2 0 0 4 32"
  "blink|-f 16x16 -t 0 --dedup|0|16 16 8 2 32 130 520 2 0 0 1 4"
  "blink|-f 16x16 -t 0 --shifts 4 --dedup|0|24 16 8 3 48 194 3104 2 0 0 4 16"
  "blink|-f 16x16 -t 0 --shifts 2 --interleave --dedup|0|24 16 8 3 48 386 3088 2 0 1 2 8"
)
# A sheet with repeats: the example with its bottom row of frames (4 to 7)
# made its top row (0 to 3).
python3 - <<'PY'
import struct
bmp = bytearray(open("2 hero-walk.bmp", "rb").read())
at, = struct.unpack_from("<I", bmp, 10)
width, height = struct.unpack_from("<ii", bmp, 18)
row = (width + 7) // 8 * 4
line = lambda y: at + (height - 1 - y) * row  # picture line y, the file's lines bottom first
for y in range(16):
    bmp[line(y + 16):line(y + 16) + row] = bmp[line(y):line(y) + row]
open("blink.bmp", "wb").write(bmp)
PY
for row in "${sheets[@]}"; do
  IFS='|' read -r stem options mode expected <<<"$row"
  name="$stem, $options, mode ${mode:-none}"
  picture="$stem.bmp"
  [ -e "$picture" ] || picture="2 hero-walk.bmp"
  rm -rf sheet && mkdir sheet && cp "$picture" "sheet/$stem.bmp"
  (
    cd sheet
    # shellcheck disable=SC2086
    "$quadrelle" -q $options --asm --c "$stem.bmp" $mode
    mask=0
    [ ! -e "$stem.msk" ] || mask=1
    write_programs "$(sed -n '/_WIDTH: EQU/{s/_WIDTH: EQU.*//p;q}' "$stem.inc")" "$stem" "$mask"
    pasmo main.asm pasmo.bin >pasmo.log 2>&1 || { echo "listings: $name: pasmo failed:"; cat pasmo.log; exit 1; }
    z80asm -o z80asm.bin main.asm >z80asm.log 2>&1 || { echo "listings: $name: z80asm failed:"; cat z80asm.log; exit 1; }
    cmp pasmo.bin z80asm.bin || { echo "listings: $name: pasmo's and z80asm's programs differ"; exit 1; }
    python3 ../check_program.py "$quadrelle" "$stem.bmp" "$stem" "$mode" "$options" "$expected" ||
      { echo "listings: $name: not as it should be"; exit 1; }
    gcc -std=c99 -Wall -Wextra -pedantic -Werror -o check check.c ||
      { echo "listings: $name: gcc does not take the header"; exit 1; }
    ./check gcc.bin && cmp gcc.bin c.bin ||
      { echo "listings: $name: the header's facts, table or arrays are not the include's"; exit 1; }
    sdcc -mz80 -c z80.c >sdcc.log 2>&1 || { echo "listings: $name: sdcc does not take the header:"; cat sdcc.log; exit 1; }
  ) || exit 1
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
sys.stdout.buffer.write(struct.pack("<3H", 6, len(sprite), 0) + sprite)  # the table: frame 0 at 0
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

# Two pictures named in Cyrillic (hero and raven): their listings'
# prefixes differ, so a program includes both; and --prefix names them
# as a program chooses. Both assemblers and both C compilers take them.
cp "2 hero-walk.bmp" "герой.bmp"
cp "2 hero-walk.bmp" "ворон.bmp"
"$quadrelle" -q -t 0 --asm --c "герой.bmp"
"$quadrelle" -q -t 0 --asm --c "ворон.bmp"
"$quadrelle" -q -t 0 --asm --c -p Raven_2 -o named.spr "ворон.bmp"
hero=$(sed -n '/_WIDTH: EQU/{s/_WIDTH: EQU.*//p;q}' "герой.inc")
raven=$(sed -n '/_WIDTH: EQU/{s/_WIDTH: EQU.*//p;q}' "ворон.inc")
[ -n "$hero" ] && [ -n "$raven" ] && [ "$hero" != "$raven" ] ||
  { echo "listings: two Cyrillic names gave the prefixes '$hero' and '$raven'"; exit 1; }
grep -q '^Raven_2_WIDTH: EQU 64$' named.inc || { echo "listings: --prefix is not the include's prefix"; exit 1; }
printf '    ORG 0\n    DEFW %s_SPRITE, %s_SPRITE, Raven_2_SPRITE\n    INCLUDE "герой.inc"\n    INCLUDE "ворон.inc"\n    INCLUDE "named.inc"\n' \
  "$hero" "$raven" >cyrillic.asm
pasmo cyrillic.asm cyrillic.bin >pasmo.log 2>&1 || { echo "listings: pasmo does not take both Cyrillic includes:"; cat pasmo.log; exit 1; }
z80asm -o cyrillic-z80asm.bin cyrillic.asm >z80asm.log 2>&1 ||
  { echo "listings: z80asm does not take both Cyrillic includes:"; cat z80asm.log; exit 1; }
cmp cyrillic.bin cyrillic-z80asm.bin || { echo "listings: the assemblers differ on the Cyrillic includes"; exit 1; }
cat >cyrillic.c <<C
#include "герой.h"
#include "ворон.h"
#include "named.h"
unsigned char first(void) { return ${hero}_SPRITE[0] ^ ${raven}_MASK[0] ^ Raven_2_SPRITE[Raven_2_BYTES - 1]; }
C
gcc -std=c99 -Wall -Wextra -pedantic -Werror -c cyrillic.c -o cyrillic.o ||
  { echo "listings: gcc does not take both Cyrillic headers"; exit 1; }
sdcc -mz80 -c cyrillic.c >sdcc.log 2>&1 || { echo "listings: sdcc does not take both Cyrillic headers:"; cat sdcc.log; exit 1; }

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
lp=$(sed -n '/_WIDTH: EQU/{s/_WIDTH: EQU.*//p;q}' "$long.inc")
printf '#include "%s.h"\nunsigned char first(void) { return %s_SPRITE[0] ^ %s_MASK[0]; }\n' "$long" "$lp" "$lp" >long.c
sdcc -mz80 -c long.c >sdcc.log 2>&1 || { echo "listings: sdcc does not take a long name's header:"; cat sdcc.log; exit 1; }
[ ! -s sdcc.log ] || { echo "listings: sdcc warns on a long name's header:"; cat sdcc.log; exit 1; }
gcc -std=c99 -Wall -Wextra -pedantic -Werror -c long.c -o long.o || { echo "listings: gcc does not take a long name's header"; exit 1; }
printf '    ORG 0\n    DEFW %s_SPRITE, %s_MASK\n    INCLUDE "%s.inc"\n' "$lp" "$lp" "$long" >main.asm
python3 - "$long" >expected.bin <<'PY'
import struct, sys
sprite, mask = (open(sys.argv[1] + ext, "rb").read() for ext in (".spr", ".msk"))
sys.stdout.buffer.write(struct.pack("<3H", 6, 6 + len(sprite), 0) + sprite + mask)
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
table = struct.pack("<8H", *range(0, 8 * 130, 130))
sys.stdout.buffer.write(struct.pack("<2H", 20, 20 + len(sprite)) + table + sprite + mask)
PY
if pasmo main.asm pasmo.bin >/dev/null 2>&1; then echo "listings: pasmo found gfx/hero.spr with no -I"; exit 1; fi
assemble -I gfx
"$quadrelle" -q -f 16x16 -t 0 --asm --incbin-dir gfx gfx/hero.bmp
grep -qx '    INCBIN "gfx/hero.spr"' gfx/hero.inc || { echo "listings: the INCBIN is not of gfx/hero.spr"; exit 1; }
assemble
cd ..

# A whole screen: both assemblers give its facts, its label and the file;
# gcc's program writes the same facts and the header's array; sdcc takes it.
python3 - <<'PY'
import struct
bmp = open("2 hero-walk.bmp", "rb").read()
at, = struct.unpack_from("<I", bmp, 10)
palette = bmp[54:at]
rows = b"".join(bytes((((x + y) % 15) << 4 | (x + y + 1) % 15) for x in range(0, 256, 2)) for y in reversed(range(192)))
head = struct.pack("<2sIHHIIiiHHIIiiII", b"BM", at + len(rows), 0, 0, at, 40, 256, 192, 1, 4, 0, len(rows), 2835, 2835,
                   16, 0)
open("title.bmp", "wb").write(head + palette + rows)
PY
"$quadrelle" -q --screen --asm --c title.bmp
screen_facts="title_BLOCK_BYTES, title_BYTES, title_ADDRESS_0, title_ADDRESS_1, title_ADDRESS_2, title_ADDRESS_3"
printf '    ORG 0\n    DEFW %s, title_SCREEN\n    INCLUDE "title.inc"\n' "$screen_facts" >main.asm
python3 - >expected.bin <<'PY'
import struct, sys
screen = open("title.screen", "rb").read()
if len(screen) != 24576:
    sys.exit("listings: the screen is %d bytes" % len(screen))
sys.stdout.buffer.write(struct.pack("<7H", 6144, 24576, 0xC000, 0x4000, 0xE000, 0x6000, 14) + screen)
PY
assemble
cat >screen.c <<'C'
#include <stdio.h>
#include "title.h"
int main(void) {
    const unsigned long facts[] = {title_BLOCK_BYTES, title_BYTES, title_ADDRESS_0, title_ADDRESS_1, title_ADDRESS_2,
                                   title_ADDRESS_3, 14};
    unsigned i;
    for (i = 0; i < sizeof facts / sizeof facts[0]; ++i) {
        putchar((int)(facts[i] & 255));
        putchar((int)(facts[i] >> 8));
    }
    fwrite(title_SCREEN, 1, sizeof title_SCREEN, stdout);
    return 0;
}
C
gcc -std=c99 -Wall -Wextra -pedantic -Werror -o screen screen.c || { echo "listings: gcc does not take a screen's header"; exit 1; }
./screen >gcc.bin && cmp gcc.bin expected.bin || { echo "listings: a screen's header is not its include"; exit 1; }
printf '#include "title.h"\nunsigned char first(void) { return title_SCREEN[title_BLOCK_BYTES]; }\n' >z80.c
sdcc -mz80 -c z80.c >sdcc.log 2>&1 || { echo "listings: sdcc does not take a screen's header:"; cat sdcc.log; exit 1; }

# Packed files (--zx0, --zx0-frames): each row the packing, the options,
# the sheet and the tables its include holds. Both assemblers take the
# include: its packed sizes are the files', its tables stand one after
# another before the INCBINs of the packed files, and with frames packed on
# their own each table's streams fill its file. gcc's program writes the
# same facts, tables and arrays; sdcc takes the header.
packed_rows=(
  "--zx0|-f 16x16 -t 0|2 hero-walk|FRAME_TABLE"
  "--zx0-frames|-f 16x16 -t 0|2 hero-walk|FRAME_TABLE PACKED_SIZES MASK_TABLE MASK_SIZES"
  "--zx0-frames|-f 16x16 -t 0 --shifts 2 --dedup|blink|FRAME_TABLE PACKED_SIZES MASK_TABLE MASK_SIZES"
  "--zx0-frames|-f 16x16 -t 0 --interleave|blink|FRAME_TABLE PACKED_SIZES"
  "--zx0-frames|-f 32x8|2 hero-walk|FRAME_TABLE PACKED_SIZES"
)
for row in "${packed_rows[@]}"; do
  IFS='|' read -r packing options stem tables <<<"$row"
  name="$packing $options ($stem)"
  rm -rf packed && mkdir packed && cp "$stem.bmp" packed/z.bmp
  (
    cd packed
    # shellcheck disable=SC2086
    "$quadrelle" -q $packing $options --asm --c -p z z.bmp
    mask=0
    [ ! -e z.msk ] || mask=1
    packed_facts="z_PACKED_BYTES z_FRAME_BYTES z_FRAMES z_SHIFTS"
    [ "$mask" = 0 ] || packed_facts="$packed_facts z_PACKED_MASK"
    packed_labels=""
    for table in $tables; do packed_labels="$packed_labels z_$table"; done
    packed_labels="$packed_labels z_SPRITE"
    [ "$mask" = 0 ] || packed_labels="$packed_labels z_MASK"
    {
      printf '    ORG 0\n'
      for word in $packed_facts $packed_labels; do printf '    DEFW %s\n' "$word"; done
      printf '    INCLUDE "z.inc"\n'
    } >main.asm
    pasmo main.asm pasmo.bin >pasmo.log 2>&1 || { echo "listings: $name: pasmo failed:"; cat pasmo.log; exit 1; }
    z80asm -o z80asm.bin main.asm >z80asm.log 2>&1 || { echo "listings: $name: z80asm failed:"; cat z80asm.log; exit 1; }
    cmp pasmo.bin z80asm.bin || { echo "listings: $name: pasmo's and z80asm's programs differ"; exit 1; }
    python3 - "$packing" "$mask" $packed_facts -- $tables <<'PY' || { echo "listings: $name: not as it should be"; exit 1; }
import struct, sys
packing, mask = sys.argv[1], sys.argv[2] == "1"
rest = sys.argv[3:]
facts, tables = rest[:rest.index("--")], rest[rest.index("--") + 1:]
sprite = open("z.spr", "rb").read()
masks = open("z.msk", "rb").read() if mask else b""
program = open("pasmo.bin", "rb").read()
count = len(facts) + len(tables) + 1 + mask
words = struct.unpack_from("<%dH" % count, program)
values, labels = words[:len(facts)], list(words[len(facts):])
packed_bytes, frame_bytes, frames, shifts = values[:4]
if packed_bytes != len(sprite) or (mask and values[4] != len(masks)):
    sys.exit("the packed sizes are %s, the files %d and %d bytes" % (values, len(sprite), len(masks)))
entries = frames * shifts
at = 2 * count
expected = []
for table in tables:
    expected.append(at)
    at += 2 * entries
expected.append(at)
if mask:
    expected.append(at + len(sprite))
if labels != expected:
    sys.exit("the labels are at %s, not %s" % (labels, expected))
if program[at:] != sprite + masks:
    sys.exit("the INCBINs are not the packed files")
table = lambda k: list(struct.unpack_from("<%dH" % entries, program, 2 * count + 2 * entries * k))
if packing == "--zx0-frames":
    for starts, sizes, file in ((0, 1, sprite), (2, 3, masks))[:1 + mask]:
        streams = sorted(set(zip(table(starts), table(sizes))))
        end = 0
        for start, size in streams:
            if start != end or size == 0:
                sys.exit("the streams of %s are %s" % (tables[starts], streams))
            end += size
        if end != len(file):
            sys.exit("the streams of %s end at %d, the file at %d" % (tables[starts], end, len(file)))
open("c.bin", "wb").write(program[:2 * len(facts)] + program[2 * count:])
PY
    {
      printf '#include <stdio.h>\n#include "z.h"\n\n'
      printf 'static void word(FILE* f, unsigned long value) {\n'
      printf '    fputc((int)(value & 255), f);\n    fputc((int)(value >> 8), f);\n}\n\n'
      printf 'int main(void) {\n    FILE* f = fopen("gcc.bin", "wb");\n    unsigned long i;\n    if (f == NULL) return 1;\n'
      for fact in $packed_facts; do printf '    word(f, %s);\n' "$fact"; done
      for table in $tables; do
        [ "$table" = FRAME_TABLE ] && table=FRAME_OFFSET
        [ "$table" = MASK_TABLE ] && table=MASK_OFFSET
        printf '    for (i = 0; i < z_FRAMES * z_SHIFTS; ++i) word(f, z_%s[i]);\n' "$table"
      done
      printf '    fwrite(z_SPRITE, 1, sizeof z_SPRITE, f);\n'
      [ "$mask" = 0 ] || printf '    fwrite(z_MASK, 1, sizeof z_MASK, f);\n'
      printf '    return fclose(f) == 0 ? 0 : 1;\n}\n'
    } >check.c
    gcc -std=c99 -Wall -Wextra -pedantic -Werror -o check check.c ||
      { echo "listings: $name: gcc does not take the header"; exit 1; }
    ./check && cmp gcc.bin c.bin || { echo "listings: $name: the header's facts, tables or arrays are not the include's"; exit 1; }
    printf '#include "z.h"\nunsigned short offset(unsigned char f) { return z_FRAME_OFFSET[f] + z_SPRITE[0]; }\n' >z80.c
    sdcc -mz80 -c z80.c >sdcc.log 2>&1 || { echo "listings: $name: sdcc does not take the header:"; cat sdcc.log; exit 1; }
  ) || exit 1
done

# A whole screen packed: its packed size is the file's, and the header's
# array holds it.
"$quadrelle" -q --screen --zx0 --asm --c -o packed.screen title.bmp
printf '    ORG 0\n    DEFW packed_BYTES, packed_PACKED_BYTES, packed_SCREEN\n    INCLUDE "packed.inc"\n' >main.asm
python3 - >expected.bin <<'PY'
import struct, sys
screen = open("packed.screen", "rb").read()
if not 0 < len(screen) < 24576:
    sys.exit("listings: the packed screen is %d bytes" % len(screen))
sys.stdout.buffer.write(struct.pack("<3H", 24576, len(screen), 6) + screen)
PY
assemble
cat >packed.c <<'C'
#include <stdio.h>
#include "packed.h"
int main(void) {
    const unsigned long facts[] = {packed_BYTES, packed_PACKED_BYTES, 6};
    unsigned i;
    for (i = 0; i < sizeof facts / sizeof facts[0]; ++i) {
        putchar((int)(facts[i] & 255));
        putchar((int)(facts[i] >> 8));
    }
    fwrite(packed_SCREEN, 1, sizeof packed_SCREEN, stdout);
    return 0;
}
C
gcc -std=c99 -Wall -Wextra -pedantic -Werror -o packed-screen packed.c || { echo "listings: gcc does not take a packed screen's header"; exit 1; }
./packed-screen >gcc.bin && cmp gcc.bin expected.bin || { echo "listings: a packed screen's header is not its include"; exit 1; }

echo "listings: pasmo, z80asm, gcc and sdcc take them"
