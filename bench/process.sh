#!/usr/bin/env bash
# Times the whole program against the floor of its job (bench/floor.cpp: read
# the picture whole, write a sprite's worth of bytes to a temporary file in
# the sprite's folder, rename it over the old sprite; for a run of several
# files, the same for each), both replacing files that are there, mode 0:
#   - 256 x 192, and the same in frames of 16 x 16;
#   - 2040 x 255, the largest sprite its size bytes describe, uncompressed,
#     RLE4 and RLE8, and with a mask and both listings (-t 0 --asm --c);
#   - 2040 x 255 at 24 and 32 bits a pixel, random screen colours and
#     drawn runs of them, and at 24 bits a colour of its own for each pixel;
#   - 8192 x 8192, against the floor built with huge pages;
#   - PNG, RGBA8 and an 8-bit palette, 256 x 192 and 2040 x 255, against
#     bench/floor_png.cpp (the same, decoding with libspng a row at a time);
#   - the 2040 x 255 RGBA8 PNG against ImageMagick's convert to a BMP
#     followed by a conversion of that BMP, where ImageMagick is installed.
# The two commands run in turn as whole processes, with no shell between
# (bench/paired_timer.cpp), and the ratio is taken pair by pair, so that a
# drift in the machine's speed moves both; the median of the ratios is
# printed. Also a run in a folder of 10,000 entries against one of 10, and
# 500 runs, one a picture, into one folder against the floor's 500. Then the peak memory of pictures of every shape, against the
# bound of 3.1 x the file plus 1 byte a pixel (for an 8192 x 8192 RGBA8 PNG:
# the file plus 2 bytes a pixel), and the write calls of an 8192 x 8192
# conversion.
#
#   bench/process.sh [BUILD]     BUILD: a build with -DQUADRELLE_BENCH=ON (default build-bench)
#   RUNS=41 bench/process.sh     more pairs (default 21)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-bench}")
runs=${RUNS:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make=$build/bench/make_bitmap
"$make" 256 192 "$work/small.bmp"
"$make" 2040 255 "$work/wide.bmp"
"$make" 2040 255 "$work/wide-rle4.bmp" rle4
"$make" 2040 255 "$work/wide-rle8.bmp" rle8
"$make" 2040 255 "$work/wide-24bit.bmp" rgb24
"$make" 2040 255 "$work/wide-32bit.bmp" rgb32
"$make" 2040 255 "$work/wide-24bit-drawn.bmp" drawn24
"$make" 2040 255 "$work/wide-32bit-drawn.bmp" drawn32
"$make" 2040 255 "$work/wide-distinct.bmp" distinct24
"$make" 8192 8192 "$work/big.bmp"
"$make" 8 2000000 "$work/tall.bmp"
"$make" 8 2000000 "$work/tall-rle8.bmp" rle8
"$make" 8192 8192 "$work/skips.bmp" skips
make_png=$build/bench/make_png
"$make_png" 256 192 "$work/small-rgba.png" rgba
"$make_png" 256 192 "$work/small-palette.png" palette
"$make_png" 2040 255 "$work/wide-rgba.png" rgba
"$make_png" 2040 255 "$work/wide-palette.png" palette
"$make_png" 8192 8192 "$work/big-rgba.png" rgba
cd "$work"

timer=$build/bench/paired_timer
# paired_ratio A_PROGRAM [ARG]... --vs B_PROGRAM [ARG]...: the median of A's
# time over B's, pair by pair (bench/paired_timer.cpp: each a whole
# process, no shell between, after one warm-up of each).
paired_ratio() {
  "$timer" "$runs" "$@"
}

quadrelle=$build/quadrelle
floor=$build/bench/floor
# floor_for STEM: the floor's arguments for the files a run of the converter
# left for the picture STEM.bmp (sprite, then mask and listings), one a line.
floor_for() {
  local stem=$1 file
  echo "$stem.bmp"
  for file in "$stem".spr "$stem".msk "$stem".inc "$stem".h; do
    if [ -e "$file" ]; then
      echo "$file"
      stat -c %s "$file"
    fi
  done
}
# pair LABEL STEM [OPTIONS] [FLOOR]: the converter with OPTIONS on STEM.bmp,
# mode 0, against the floor that writes the same files.
pair() {
  local label=$1 stem=$2 options=() floor_program=${4:-$floor} floor_args=()
  read -r -a options <<<"${3:-}"
  rm -f "$stem".spr "$stem".msk "$stem".inc "$stem".h
  "$quadrelle" "${options[@]}" "$stem.bmp" 0 >/dev/null
  mapfile -t floor_args < <(floor_for "$stem")
  echo "  $label: $(paired_ratio "$quadrelle" "${options[@]}" "$stem.bmp" 0 --vs "$floor_program" "${floor_args[@]}")"
}
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); $runs pairs each;" \
     "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "against the floor, replacing, mode 0:"
pair "256 x 192" small
pair "256 x 192, frames of 16 x 16" small "-f 16x16"
pair "2040 x 255" wide
pair "2040 x 255, RLE4" wide-rle4
pair "2040 x 255, RLE8" wide-rle8
pair "2040 x 255, 24 bits a pixel, random screen colours" wide-24bit
pair "2040 x 255, 32 bits a pixel, random screen colours" wide-32bit
pair "2040 x 255, 24 bits a pixel, drawn runs" wide-24bit-drawn
pair "2040 x 255, 32 bits a pixel, drawn runs" wide-32bit-drawn
pair "2040 x 255, 24 bits a pixel, 520,200 distinct colours" wide-distinct
pair "2040 x 255, -t 0 --asm --c (the floor writes the same four files)" wide "-t 0 --asm --c"
pair "8192 x 8192 (the floor with huge pages)" big "" "$build/bench/floor_huge_pages"

# png_pair LABEL STEM: the converter on STEM.png, mode 0, against the PNG
# floor writing the same number of bytes.
png_pair() {
  local label=$1 stem=$2
  rm -f "$stem".spr
  "$quadrelle" "$stem.png" 0 >/dev/null
  echo "  $label: $(paired_ratio "$quadrelle" "$stem.png" 0 --vs "$build/bench/floor_png" "$stem.png" "$stem.spr" "$(stat -c %s "$stem.spr")")"
}
echo "PNG against the PNG floor, replacing, mode 0:"
png_pair "256 x 192, RGBA8" small-rgba
png_pair "256 x 192, 8-bit palette" small-palette
png_pair "2040 x 255, RGBA8" wide-rgba
png_pair "2040 x 255, 8-bit palette" wide-palette
if command -v convert >/dev/null && convert -version 2>/dev/null | grep -q ImageMagick; then
  echo "ImageMagick's convert to a BMP, then a conversion of it, against the converter on the PNG:"
  for stem in small wide; do
    echo "  $( [ $stem = small ] && echo '256 x 192' || echo '2040 x 255'), RGBA8: $(paired_ratio convert "$stem-rgba.png" "BMP3:$stem-im.bmp" \
      --then "$quadrelle" "$stem-im.bmp" 0 --vs "$quadrelle" "$stem-rgba.png" 0)"
  done
fi

# A run's cost in a crowded folder: the same picture converted in a folder
# of 10,000 entries and in one of 10.
mkdir crowded sparse
cp small.bmp crowded/ && cp small.bmp sparse/
for i in $(seq 9999); do : >"crowded/other-$i.spr"; done
for i in $(seq 9); do : >"sparse/other-$i.spr"; done
echo "a folder of 10,000 entries against one of 10:"
echo "  256 x 192: $(paired_ratio "$quadrelle" crowded/small.bmp 0 --vs "$quadrelle" sparse/small.bmp 0)"
rm -rf crowded sparse

# A build of 500 sprites, one run per picture, into one folder that holds
# 1,000 entries when it is done, against the floor doing the same for each.
mkdir many
"$make" 16 16 many/frame.bmp
"$quadrelle" many/frame.bmp 0 >/dev/null
frame_bytes=$(stat -c %s many/frame.spr)
rm many/frame.spr
many_runs=() many_floors=()
for i in $(seq 500); do
  cp many/frame.bmp "many/p$i.bmp"
  [ ${#many_runs[@]} -eq 0 ] || { many_runs+=(--then); many_floors+=(--then); }
  many_runs+=("$quadrelle" "many/p$i.bmp" 0)
  many_floors+=("$floor" "many/p$i.bmp" "many/p$i.spr" "$frame_bytes")
done
rm many/frame.bmp
echo "500 runs, one a picture, into one folder of 1,000 entries:"
# Half the pairs: each side is 500 processes.
echo "  16 x 16 each: $("$timer" $(( (runs + 1) / 2 )) "${many_runs[@]}" --vs "${many_floors[@]}")"
rm -rf many

# peak LABEL STEM [OPTIONS] [MODE]: the converter's peak memory against the
# bound, 3.1 x the file plus 1 byte a pixel.
peak() {
  local label=$1 stem=$2 options=${3:-} mode=${4:-0} size pixels kib
  size=$(stat -c %s "$stem.bmp")
  pixels=$(( $(od -An -t u4 -j 18 -N 4 "$stem.bmp") * $(od -An -t u4 -j 22 -N 4 "$stem.bmp") ))
  local status=0
  # shellcheck disable=SC2086
  kib=$(/usr/bin/time -f %M "$quadrelle" $options "$stem.bmp" "$mode" 2>&1 >/dev/null | tail -n 1) || status=$?
  if [ "$status" -ne 0 ]; then
    echo "  $label: the conversion failed with status $status"
    return
  fi
  awk -v label="$label" -v p=$((kib * 1024)) -v s="$size" -v n="$pixels" 'BEGIN {
    bound = 3.1 * s + n
    printf "  %s: %.0f MiB, %.2f x the bound (%.0f MiB)\n", label, p / 1048576, p / bound, bound / 1048576 }'
}
echo
echo "peak memory:"
peak "8 x 2,000,000, 4-bit ($(stat -c %s tall.bmp) bytes)" tall
peak "8 x 2,000,000, RLE8 ($(stat -c %s tall-rle8.bmp) bytes)" tall-rle8
peak "8192 x 8192, RLE4 row skips ($(stat -c %s skips.bmp) bytes), -f 8x1 -t 0" skips "-f 8x1 -t 0"
peak "8192 x 8192, RLE4 row skips, --c" skips "--c"
peak "8192 x 8192 ($(stat -c %s big.bmp) bytes), mode 0" big
peak "8192 x 8192, -t 0 --c" big "-t 0 --c"
peak "8192 x 8192, mode 1" big "" 1
peak "8192 x 8192, -t 0 --interleave" big "-t 0 --interleave"
size=$(stat -c %s big-rgba.png)
kib=$(/usr/bin/time -f %M "$quadrelle" big-rgba.png 0 2>&1 >/dev/null | tail -n 1)
awk -v p=$((kib * 1024)) -v s="$size" -v n=$((8192 * 8192)) 'BEGIN {
  bound = s + 2 * n
  printf "  8192 x 8192 RGBA8 PNG (%d bytes), mode 0: %.0f MiB, %.2f x its bound, the file plus 2 bytes a pixel (%.0f MiB)\n",
         s, p / 1048576, p / bound, bound / 1048576 }'

echo
if command -v strace >/dev/null; then
  for mode in 0 1; do
    writes=$(strace -f -c -e trace=write,writev "$quadrelle" big.bmp "$mode" 2>&1 >/dev/null |
             awk '$NF == "write" || $NF == "writev" { n += $4 } END { print n }')
    echo "8192 x 8192, write calls, mode $mode: ${writes:-?} (report included)"
  done
fi

# --dedup on the 8 x 1 frames of the 8192 x 8192 picture (8 M frames; its
# pixels repeat after 16 MiB, so the second half of the frames are repeats
# of the first): the whole run against the same run without --dedup, each
# on a copy of its own, and the peaks of both.
cp big.bmp big-frames.bmp
"$quadrelle" -f 8x1 --dedup big.bmp 0 >/dev/null
"$quadrelle" -f 8x1 big-frames.bmp 0 >/dev/null
echo
echo "--dedup on 8 x 1 frames, 8192 x 8192, against -f 8x1 alone, replacing, mode 0:"
echo "  $(paired_ratio "$quadrelle" -f 8x1 --dedup big.bmp 0 --vs "$quadrelle" -f 8x1 big-frames.bmp 0)"
echo "peak memory:"
peak "8192 x 8192, -f 8x1 --dedup" big "-f 8x1 --dedup"
peak "8192 x 8192, -f 8x1" big-frames "-f 8x1"

# The other PNG forms, 2040 x 255: RGB and RGBA of 8 and 16 bits, a 4-bit
# palette, and grey of every depth and with alpha, against the PNG floor,
# which decodes palette and grey pictures as their own rows
# (bench/floor_png.cpp).
echo
echo "other PNG forms against the PNG floor, replacing, mode 0:"
for form in rgb rgb16 rgba16 palette4 grey1 grey2 grey4 grey8 grey16 grey-alpha8 grey-alpha16; do
  "$make_png" 2040 255 "wide-$form.png" "$form"
  png_pair "2040 x 255, $form" "wide-$form"
done

# A run that writes a mask beside the sprite, against the floor writing the
# same two files.
echo
echo "against the floor, replacing, mode 0, with a mask:"
pair "2040 x 255, -t 0 (the floor writes the same two files)" wide "-t 0"
