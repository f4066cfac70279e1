#!/usr/bin/env bash
# Writes the README's pictures: the example four times enlarged, and the
# preview of its sprite, enlarged the same way.
#   docs/make_pictures.sh [BUILD]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/make_example" docs/rainbow-x4.bmp 4
cp examples/rainbow.bmp "$work/"
"$build/quadrelle" "$work/rainbow.bmp" >/dev/null
"$build/quadrelle-preview" -s 4 -o docs/rainbow-preview-x4.bmp "$work/rainbow.spr" >/dev/null
