#!/usr/bin/env bash
# Saves the PNG files of the command-line tools, each called as its manual
# page shows, with its defaults where it has a choice (run by hand; CI only
# reads them):
#   im-auto.png           ImageMagick: convert screen-colours.ppm im-auto.png
#                         (it picks the kind itself)
#   im-rgb.png            ImageMagick, PNG24: (RGB)
#   im-auto-alpha.png     ImageMagick: convert sprite-alpha.pam im-auto-alpha.png
#   im-rgba.png           ImageMagick, PNG32: (RGB with alpha)
#   im-grey.png           ImageMagick: convert screen-grey.pgm im-grey.png
#   im-grey-alpha.png     ImageMagick: convert sprite-grey-alpha.pam im-grey-alpha.png
#   im-rgb-trns.png       ImageMagick, PNG24: of sprite-alpha.pam, its
#                         transparent pixels first painted #FF0080 (-background
#                         '#FF0080' -alpha background): RGB, tRNS naming that
#                         colour
#   im-grey-trns.png      ImageMagick, png:color-type=0 of sprite-grey-alpha.pam,
#                         its transparent pixels painted gray50: grey, tRNS
#                         naming grey 127
#   im-24bit.bmp          ImageMagick, BMP: of screen-colours.ppm, -type
#                         truecolor: 24 bits, BI_RGB, a 124-byte header whose
#                         mask fields hold masks (with alpha FF000000) that
#                         BI_RGB does not use
#   im-32bit-rgb.bmp      ImageMagick, BMP3: of screen-colours.ppm with -alpha on
#                         and -define bmp3:alpha=true: 32 bits, BI_RGB, a
#                         40-byte header, the fourth byte of each pixel 255
#   im-32bit-rgb-alpha.bmp  the same of sprite-alpha.pam: the fourth byte is
#                         the alpha, 0 or 255, but a BI_RGB file has no alpha:
#                         every pixel is opaque, transparent ones black
#   pnmtopng.png          netpbm: pnmtopng screen-colours.ppm
#   pnmtopng-adam7.png    netpbm: pnmtopng -interlace screen-colours.ppm
#   pnmtopng-alpha.png    netpbm: pnmtopng -alpha=ALPHA.pgm SPRITE.ppm, the
#                         two made of sprite-alpha.pam by pamchannel
#   pnmtopng-grey.png     netpbm: pnmtopng screen-grey.pgm
#   pngquant.png          pngquant on an RGB PNG of screen-colours.ppm
#   pngquant-alpha.png    pngquant on an RGB-with-alpha PNG of sprite-alpha.pam
#   optipng.png           optipng on gimp-rgb.png
#   optipng-alpha.png     optipng on gimp-rgba.png
# (PNG24: of sprite-alpha.pam as it is, whose transparent pixels are black,
# writes tRNS naming black, and so makes the opaque black outline
# transparent too: that is why the colour is painted first.)
# ImageMagick writes the time into tIME and tEXt chunks (date:create,
# date:modify); -define png:exclude-chunks=date,time leaves them out so that
# every run gives the same file. The RGB PNGs given to pngquant are
# pamtopng's.
#
#   tests/data/editors/make_tools.sh   (needs imagemagick, netpbm, pngquant,
#                                       optipng; run make_gimp.sh first)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# ImageMagick's own convert, whatever else is called convert on the PATH.
convert=/usr/bin/convert
"$convert" -version | grep -q "ImageMagick 6.9.11-60" || echo "warning: not ImageMagick 6.9.11-60" >&2

im() { "$convert" "$1" -define png:exclude-chunks=date,time "$2"; }
im "$here/screen-colours.ppm" "$here/im-auto.png"
im "$here/screen-colours.ppm" "PNG24:$here/im-rgb.png"
im "$here/sprite-alpha.pam" "$here/im-auto-alpha.png"
im "$here/sprite-alpha.pam" "PNG32:$here/im-rgba.png"
im "$here/screen-grey.pgm" "$here/im-grey.png"
im "$here/sprite-grey-alpha.pam" "$here/im-grey-alpha.png"
"$convert" "$here/sprite-alpha.pam" -background '#FF0080' -alpha background \
  -define png:exclude-chunks=date,time "PNG24:$here/im-rgb-trns.png"
"$convert" "$here/sprite-grey-alpha.pam" -background gray50 -alpha background \
  -define png:exclude-chunks=date,time -define png:color-type=0 "$here/im-grey-trns.png"
"$convert" "$here/screen-colours.ppm" -type truecolor "BMP:$here/im-24bit.bmp"
"$convert" "$here/screen-colours.ppm" -alpha on -define bmp3:alpha=true "BMP3:$here/im-32bit-rgb.bmp"
"$convert" "$here/sprite-alpha.pam" -define bmp3:alpha=true "BMP3:$here/im-32bit-rgb-alpha.bmp"

pnmtopng "$here/screen-colours.ppm" >"$here/pnmtopng.png"
pnmtopng -interlace "$here/screen-colours.ppm" >"$here/pnmtopng-adam7.png"
pamchannel -infile "$here/sprite-alpha.pam" -tupletype RGB 0 1 2 | pamtopnm >"$work/sprite.ppm"
pamchannel -infile "$here/sprite-alpha.pam" -tupletype GRAYSCALE 3 | pamtopnm >"$work/alpha.pgm"
pnmtopng -alpha="$work/alpha.pgm" "$work/sprite.ppm" >"$here/pnmtopng-alpha.png"
pnmtopng "$here/screen-grey.pgm" >"$here/pnmtopng-grey.png"

pamtopng "$here/screen-colours.ppm" >"$work/screen.png"
pamtopng "$here/sprite-alpha.pam" >"$work/sprite.png"
pngquant --force --output "$here/pngquant.png" "$work/screen.png"
pngquant --force --output "$here/pngquant-alpha.png" "$work/sprite.png"

# optipng will not write over a file that is there.
rm -f "$here/optipng.png" "$here/optipng-alpha.png"
optipng -quiet -force -out "$here/optipng.png" "$here/gimp-rgb.png"
optipng -quiet -force -out "$here/optipng-alpha.png" "$here/gimp-rgba.png"
echo "wrote $here/im-*.png, im-*.bmp, pnmtopng*.png, pngquant*.png and optipng*.png"
