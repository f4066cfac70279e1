#!/usr/bin/env bash
# Runs every command line of the README's "Saving a picture it takes" on a
# small picture with a transparent corner, from a PNG and from 8-bit and
# 24-bit BMPs: each result must convert with status 0, even with --strict, and its preview must
# show exactly the expected screen colours (black where it was transparent).
#
#   tests/recipes.sh QUADRELLE QUADRELLE_PREVIEW
# Exits with 77 (skipped), and says so, when ImageMagick or netpbm is not installed.
set -euo pipefail
quadrelle=$(realpath "$1")
preview=$(realpath "$2")
top=$(cd "$(dirname "$0")/.." && pwd)
data="$top/tests/data/recipes"
. "$(dirname "$0")/need_tools.sh"
need_tools readme_recipes convert=imagemagick pnmtopng=netpbm pngtopam=netpbm pnmremap=netpbm ppmtobmp=netpbm bmptopnm=netpbm ppmtoppm=netpbm
# /usr/bin/convert is ImageMagick's, not GraphicsMagick's.
convert -version | grep -q ImageMagick || need_tools readme_recipes "ImageMagick's convert=imagemagick"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$top/palettes" "$work/"
cd "$work"
pnmtopng -alpha="$data/alpha.pgm" "$data/picture.ppm" >in.png
convert in.png -background black -alpha remove BMP3:picture-24bit.bmp
convert in.png -background black -alpha remove -type Palette -colors 200 BMP3:picture-8bit.bmp
ppmtoppm <"$data/expected.ppm" >expected.ppm

# The README's command blocks in that section: indented lines, one block
# between blank lines.
recipes=()
block=""
while IFS= read -r line; do
  if [[ "$line" == "    "* ]]; then
    block+="${line#    }"$'\n'
  elif [ -n "$block" ]; then
    recipes+=("$block")
    block=""
  fi
done < <(sed -n '/^## Saving a picture it takes/,/^## /p' "$top/README.md")
[ ${#recipes[@]} -ge 2 ] || { echo "recipes: found ${#recipes[@]} command blocks in the README"; exit 1; }

failed=0
check() {  # NAME COMMANDS
  rm -f out.bmp out.spr out-preview.bmp
  if ! bash -euo pipefail -c "$2" >recipe.log 2>&1; then
    echo "FAILED: $1: the command failed:"; cat recipe.log; failed=1; return
  fi
  # Made with the shipped palette, every colour is exactly a screen colour.
  if ! "$quadrelle" --strict out.bmp >report.txt; then
    echo "FAILED: $1: out.bmp does not convert:"; tail -n 3 report.txt; echo; failed=1; return
  fi
  "$preview" out.spr >/dev/null
  if ! bmptopnm out-preview.bmp 2>/dev/null | cmp -s - expected.ppm; then
    echo "FAILED: $1: not the expected screen colours"; failed=1; return
  fi
  echo "ok: $1"
}

for recipe in "${recipes[@]}"; do
  name=$(head -n 1 <<<"$recipe" | cut -c1-60)
  check "$name" "$recipe"
  if grep -q "in\.png" <<<"$recipe"; then
    for depth in 8bit 24bit; do
      if grep -q pngtopam <<<"$recipe"; then
        variant=$(sed "s|pngtopam [^|]*in\.png|bmptopnm picture-$depth.bmp|" <<<"$recipe")
      else
        variant=${recipe//in.png/picture-$depth.bmp}
      fi
      check "$name (from a $depth BMP)" "$variant"
    done
  fi
done
exit $failed
