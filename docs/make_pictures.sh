#!/usr/bin/env bash
# Writes the README's pictures as PNG, which code hosts show inline: the
# example four times enlarged, and the preview of its sprite, enlarged the
# same way. Needs ImageMagick's convert; the files carry no date, so the
# same build gives the same bytes.
#   docs/make_pictures.sh [BUILD]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
png() { convert "$1" -strip -define png:exclude-chunks=date,time "$2"; }
"$build/make_example" "$work/rainbow-x4.bmp" 4
cp examples/rainbow.bmp "$work/"
"$build/quadrelle" "$work/rainbow.bmp" >/dev/null
"$build/quadrelle-preview" -s 4 -o "$work/rainbow-preview-x4.bmp" "$work/rainbow.spr" >/dev/null
png "$work/rainbow-x4.bmp" docs/rainbow-x4.png
png "$work/rainbow-preview-x4.bmp" docs/rainbow-preview-x4.png
