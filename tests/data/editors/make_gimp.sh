#!/usr/bin/env bash
# Saves the PNG and true-colour BMP files of GIMP 2.10 in batch mode, the way
# its File > Export As... dialog does (run by hand; CI only reads them). The
# pictures are opened from PNGs that pamtopng makes of the sources: RGB
# (screen-colours.ppm), grey (screen-grey.pgm), RGB with alpha
# (sprite-alpha.pam) and grey with alpha (sprite-grey-alpha.pam); GIMP opens
# them as RGB, grayscale, RGB with alpha and grayscale with alpha, as
# pictures drawn in GIMP are.
#
# PNG export, options as in the dialog: "Save background color", "Save
# gamma", "Save layer offset", "Save resolution", "Save creation time",
# "Save comment" and "Save color values from transparent pixels" off (the
# creation time would make every run's file differ), compression level 9:
#   gimp-rgb.png            the screen picture, RGB
#   gimp-rgb-adam7.png      the same with "Interlacing (Adam7)" ticked
#   gimp-rgba.png           the sprite picture, RGB with alpha
#   gimp-indexed.png        the screen picture, Image > Mode > Indexed...
#                           with the defaults (optimum palette, 255 colours,
#                           no dithering)
#   gimp-indexed-trns.png   the sprite picture, indexed the same way: GIMP
#                           keeps the alpha as one transparent entry (tRNS)
#   gimp-grey.png           the grey picture (GIMP opens it as grayscale)
#   gimp-grey-alpha.png     the grey sprite picture, grey with alpha
#   gimp-rgb16.png          the screen picture, Image > Precision > 16 bit
#                           integer (perceptual gamma)
#   gimp-rgba16.png         the sprite picture, the same
# BMP export ("Run-Length Encoded" off; "Do not write color space
# information" off, so a 124-byte header, except the *-40 file), and in
# "Advanced Options" the format:
#   gimp-24bit.bmp          the screen picture, "24 bits R8G8B8"
#   gimp-24bit-40.bmp       the same, "Do not write color space information"
#                           ticked
#   gimp-32bit.bmp          the sprite picture, "32 bits A8R8G8B8"
#   gimp-32bit-x.bmp        the screen picture, "32 bits X8R8G8B8"
#   gimp-16bit-565.bmp      the screen picture, "16 bits R5G6B5"
#   gimp-16bit-x555.bmp     the screen picture, "16 bits X1R5G5B5"
#   gimp-16bit-a555.bmp     the sprite picture, "16 bits A1R5G5B5"
#
#   tests/data/editors/make_gimp.sh    (needs gimp and netpbm)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
gimp-console-2.10 --version | grep -q "version 2.10.34" || echo "warning: not GIMP 2.10.34" >&2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A fresh home: GIMP's default settings, except that Preferences > Image
# Import & Export > "Export Exif metadata by default", "... XMP ..." and
# "... IPTC ..." are off, and so is "Export the color profile": that metadata
# holds the time and random ids, and the sRGB profile GIMP makes (iCCP) its
# creation time, so every run's file would differ.
export HOME="$work/home"
mkdir -p "$HOME/.config/GIMP/2.10"
cat >"$HOME/.config/GIMP/2.10/gimprc" <<'EOF'
(export-metadata-exif no)
(export-metadata-xmp no)
(export-metadata-iptc no)
(export-color-profile no)
EOF

pamtopng "$here/screen-colours.ppm" >"$work/screen.png"
pamtopng "$here/screen-grey.pgm" >"$work/grey.png"
pamtopng "$here/sprite-alpha.pam" >"$work/sprite.png"
pamtopng "$here/sprite-grey-alpha.pam" >"$work/sprite-grey.png"

gimp-console-2.10 -i -d -f -b "
(define (open png)
  (car (file-png-load RUN-NONINTERACTIVE png png)))
(define (layer image)
  (car (gimp-image-get-active-drawable image)))
; PNG export: interlace, the dialog's options off, compression 9.
(define (png image interlace out)
  (file-png-save2 RUN-NONINTERACTIVE image (layer image) out out interlace 9 1 0 0 1 0 1 0))
; BMP export: no RLE; colour space (0 writes it, 1 is the dialog's \"Do not
; write color space information\"); format 0 R5G6B5, 1 A1R5G5B5, 2 X1R5G5B5,
; 3 R8G8B8, 4 A8R8G8B8, 5 X8R8G8B8.
(define (bmp image no-colour-space format out)
  (file-bmp-save2 RUN-NONINTERACTIVE image (layer image) out out 0 no-colour-space format))
(define (indexed image)
  (gimp-image-convert-indexed image CONVERT-DITHER-NONE CONVERT-PALETTE-GENERATE 255 FALSE FALSE \"\")
  image)
(define (deep image)
  (gimp-image-convert-precision image PRECISION-U16-GAMMA)
  image)

(png (open \"$work/screen.png\") 0 \"$here/gimp-rgb.png\")
(png (open \"$work/screen.png\") 1 \"$here/gimp-rgb-adam7.png\")
(png (open \"$work/sprite.png\") 0 \"$here/gimp-rgba.png\")
(png (indexed (open \"$work/screen.png\")) 0 \"$here/gimp-indexed.png\")
(png (indexed (open \"$work/sprite.png\")) 0 \"$here/gimp-indexed-trns.png\")
(png (open \"$work/grey.png\") 0 \"$here/gimp-grey.png\")
(png (open \"$work/sprite-grey.png\") 0 \"$here/gimp-grey-alpha.png\")
(png (deep (open \"$work/screen.png\")) 0 \"$here/gimp-rgb16.png\")
(png (deep (open \"$work/sprite.png\")) 0 \"$here/gimp-rgba16.png\")

(bmp (open \"$work/screen.png\") 0 3 \"$here/gimp-24bit.bmp\")
(bmp (open \"$work/screen.png\") 1 3 \"$here/gimp-24bit-40.bmp\")
(bmp (open \"$work/sprite.png\") 0 4 \"$here/gimp-32bit.bmp\")
(bmp (open \"$work/screen.png\") 0 5 \"$here/gimp-32bit-x.bmp\")
(bmp (open \"$work/screen.png\") 0 0 \"$here/gimp-16bit-565.bmp\")
(bmp (open \"$work/screen.png\") 0 2 \"$here/gimp-16bit-x555.bmp\")
(bmp (open \"$work/sprite.png\") 0 1 \"$here/gimp-16bit-a555.bmp\")
" -b '(gimp-quit 0)' </dev/null >"$work/gimp.log" 2>&1 || { cat "$work/gimp.log"; exit 1; }
if grep -q "execution error" "$work/gimp.log"; then cat "$work/gimp.log"; exit 1; fi
echo "wrote $here/gimp-*.png and $here/gimp-*.bmp"
