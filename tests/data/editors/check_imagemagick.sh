#!/usr/bin/env bash
# The second check of the editors' files, with ImageMagick's readers in
# place of check_pixels.py's:
#
#   tests/data/editors/check_imagemagick.sh SOURCE FILE... [SOURCE FILE...]...
#
# For each FILE, two comparisons with the SOURCE before it (.ppm, .pgm or
# .pam), as 8-bit netpbm bytes:
#   - the colours, with transparent pixels painted #FF8000 (no screen
#     colour, so a transparent pixel cannot pass for an opaque one);
#   - the alpha, where the source has it.
# With --levels (before a FILE), each channel first goes to its screen level
# (0 up to 171, 177 from 172 to 181, 255 above), for the 16-bit BMPs, which
# cannot hold 177 (the source goes the same way; the painted #FF8000 then
# becomes red, but the alpha is compared too). Exits 1 if any file differs.
# Run by hand.
set -uo pipefail
convert=/usr/bin/convert
source='' bad=0 levels='' onoff='' opaque=''
fx='u<172/255?0:(u<182/255?177/255:1)'
# im_read FILE: ImageMagick's reading of FILE, with the options in force.
im_read() {
  local options=()
  [ -n "$onoff" ] && options+=(-channel A -threshold 0 +channel)
  [ -n "$opaque" ] && options+=(-alpha off)
  "$convert" "$1" "${options[@]}" "${@:2}"
}
colours() {
  local options=()
  [ -n "$levels" ] && options+=(-fx "$fx")
  im_read "$1" -background '#FF8000' -alpha remove -alpha off -depth 8 "${options[@]}" ppm:-
}
alpha() { im_read "$1" -alpha extract -depth 8 pgm:-; }
for arg in "$@"; do
  case $arg in
    --levels) levels=1; continue ;;
    --alpha-on-off) onoff=1; continue ;;
    --opaque) opaque=1; continue ;;
    *.ppm|*.pgm|*.pam) source=$arg; echo "source $source"; continue ;;
  esac
  note="${levels:+ (by level)}${onoff:+ (alpha above 0 taken as 255)}${opaque:+ (colours only)}"
  if ! cmp -s <(colours "$source") <(colours "$arg"); then
    echo "$arg: colours DIFFER$note"; bad=1
  elif [[ $source == *.pam ]] && [ -z "$opaque" ] && ! cmp -s <(alpha "$source") <(alpha "$arg"); then
    echo "$arg: alpha DIFFERS$note"; bad=1
  else
    echo "$arg: same$note"
  fi
  levels='' onoff='' opaque=''
done
exit $bad
