#!/usr/bin/env bash
# Saves the test pictures of this folder with GIMP 2.10 in batch mode, the
# way its File > Export As... dialog does (run by hand; CI only reads them):
#
#   colours-4bit-40.bmp   indexed with palettes/screen.gpl, "Do not write
#                         color space information" ticked: 40-byte header
#   colours-4bit-124.bmp  the same, the default export: 124-byte header
#   colours-rle4.bmp      the default export with "Run-Length Encoded" ticked
#   gradient-8bit.bmp     a picture of 256 colours, GIMP's default indexed
#                         conversion (up to 255 colours): 8 bits a pixel
#   mask-1bit.bmp         a black and white picture, indexed to 2 colours,
#                         the default export
#   screen-8bit.bmp       ../editors/screen-colours.ppm (15 screen colours),
#                         GIMP's default indexed conversion (optimum palette,
#                         255 colours, no dithering), then two black entries
#                         added to the colormap (the Colormap dialog's "Add
#                         color" twice, black foreground), the default
#                         export: GIMP writes 4 bits a pixel for up
#                         to 16 colormap entries and 8 only for 17 or more,
#                         so this is the smallest colormap saved at 8 bits
#   screen-rle8.bmp       the same with "Run-Length Encoded" ticked
#
#   tests/data/gimp/make_fixtures.sh    (needs gimp and netpbm)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# GIMP reads its palettes from its own folder: give it a fresh home with the
# screen palette in it.
export HOME="$work/home"
mkdir -p "$HOME/.config/GIMP/2.10/palettes"
cp "$top/palettes/screen.gpl" "$HOME/.config/GIMP/2.10/palettes/"

for name in colours gradient mask; do
  pnmtopng "$here/$name.ppm" >"$work/$name.png"
done
pnmtopng "$top/tests/data/editors/screen-colours.ppm" >"$work/screen.png"

gimp-console-2.10 -i -d -f -b "
(gimp-palettes-refresh)
(define (export png palette-type colours rle color-space out)
  (let* ((image (car (file-png-load RUN-NONINTERACTIVE png png)))
         (drawable (car (gimp-image-get-active-drawable image))))
    ; pnmtopng stores so few colours as a palette: start from RGB, as a
    ; picture drawn in GIMP does.
    (if (= (car (gimp-image-base-type image)) INDEXED) (gimp-image-convert-rgb image))
    (gimp-image-convert-indexed image CONVERT-DITHER-NONE palette-type colours FALSE FALSE \"quadrelle screen\")
    (file-bmp-save2 RUN-NONINTERACTIVE image drawable out out rle color-space 0)
    (gimp-image-delete image)))
(export \"$work/colours.png\" CONVERT-PALETTE-CUSTOM 16 0 1 \"$here/colours-4bit-40.bmp\")
(export \"$work/colours.png\" CONVERT-PALETTE-CUSTOM 16 0 0 \"$here/colours-4bit-124.bmp\")
(export \"$work/colours.png\" CONVERT-PALETTE-CUSTOM 16 1 0 \"$here/colours-rle4.bmp\")
(export \"$work/gradient.png\" CONVERT-PALETTE-GENERATE 255 0 0 \"$here/gradient-8bit.bmp\")
(export \"$work/mask.png\" CONVERT-PALETTE-GENERATE 2 0 0 \"$here/mask-1bit.bmp\")
(define (export-17 png rle out)
  (let* ((image (car (file-png-load RUN-NONINTERACTIVE png png)))
         (drawable (car (gimp-image-get-active-drawable image))))
    (if (= (car (gimp-image-base-type image)) INDEXED) (gimp-image-convert-rgb image))
    (gimp-image-convert-indexed image CONVERT-DITHER-NONE CONVERT-PALETTE-GENERATE 255 FALSE FALSE \"\")
    ; Two black entries more, as the Colormap dialog's \"Add color\" does:
    ; with up to 16 entries GIMP would write 4 bits a pixel.
    (let* ((old (gimp-image-get-colormap image))
           (count (car old))
           (map (make-vector (* 17 3) 0)))
      (do ((i 0 (+ i 1))) ((= i count)) (vector-set! map i (vector-ref (cadr old) i)))
      (gimp-image-set-colormap image (* 17 3) map))
    (file-bmp-save2 RUN-NONINTERACTIVE image drawable out out rle 0 0)
    (gimp-image-delete image)))
(export-17 \"$work/screen.png\" 0 \"$here/screen-8bit.bmp\")
(export-17 \"$work/screen.png\" 1 \"$here/screen-rle8.bmp\")
" -b '(gimp-quit 0)' </dev/null >"$work/gimp.log" 2>&1 || { cat "$work/gimp.log"; exit 1; }
if grep -q "execution error" "$work/gimp.log"; then cat "$work/gimp.log"; exit 1; fi
