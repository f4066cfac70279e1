#!/usr/bin/env bash
# Checks every PNG and true-colour BMP of this folder against its source
# picture, twice: with check_pixels.py (its own decoder) and with
# check_imagemagick.sh (ImageMagick's readers). Run by hand:
#
#   tests/data/editors/check_all.sh        (needs python3 and imagemagick)
set -uo pipefail
cd "$(dirname "$0")" || exit
files=(
  screen-colours.ppm
    gimp-rgb.png gimp-rgb-adam7.png gimp-indexed.png gimp-rgb16.png
    gimp-24bit.bmp gimp-24bit-40.bmp gimp-32bit-x.bmp
    --levels gimp-16bit-565.bmp --levels gimp-16bit-x555.bmp
    mtpaint-indexed.png mtpaint-rgb.png
    grafx2-indexed.png grafx2-from-rgb.png
    im-auto.png im-rgb.png pnmtopng.png pnmtopng-adam7.png
    pngquant.png optipng.png
    im-24bit.bmp im-32bit-rgb.bmp
  screen-grey.pgm
    gimp-grey.png im-grey.png pnmtopng-grey.png
  sprite-alpha.pam
    gimp-rgba.png gimp-indexed-trns.png gimp-rgba16.png gimp-32bit.bmp
    --levels --alpha-on-off gimp-16bit-a555.bmp
    mtpaint-indexed-trns.png mtpaint-rgba.png grafx2-indexed-trns.png
    im-auto-alpha.png im-rgba.png im-rgb-trns.png
    pnmtopng-alpha.png pngquant-alpha.png optipng-alpha.png
    --opaque im-32bit-rgb-alpha.bmp
  sprite-grey-alpha.pam
    gimp-grey-alpha.png im-grey-alpha.png im-grey-trns.png
)
plain=()
# check_pixels.py finds narrow masks itself; it takes only --opaque.
for f in "${files[@]}"; do [[ $f == --levels || $f == --alpha-on-off ]] || plain+=("$f"); done
./check_pixels.py "${plain[@]}"
first=$?
./check_imagemagick.sh "${files[@]}"
second=$?
echo
[ $first = 0 ] && echo "check_pixels.py: every file matches" || echo "check_pixels.py: some file DIFFERS"
[ $second = 0 ] && echo "ImageMagick: every file matches" || echo "ImageMagick: some file DIFFERS"
exit $((first | second))
