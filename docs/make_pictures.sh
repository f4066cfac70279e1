#!/usr/bin/env bash
# Writes the README's pictures as PNG, which code hosts show inline: the
# example four times enlarged, and the preview of its sprite, enlarged the
# same way, which the previewer writes as PNG itself. The example needs
# ImageMagick's convert; the files carry no date, so the same build gives the
# same bytes. Given the web page's build too, it also takes the page's
# screenshot, showing the example, in headless chromium (the browser test
# with --screenshot; it needs what that test needs: web/test's npm ci).
# The screenshot depends on the machine's fonts: remake it on purpose, and
# look at it before committing it.
#   docs/make_pictures.sh [BUILD [WEB_BUILD]]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
web_build=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/make_example" "$work/rainbow-x4.bmp" 4
convert "$work/rainbow-x4.bmp" -strip -define png:exclude-chunks=date,time docs/rainbow-x4.png
cp examples/rainbow.bmp "$work/"
"$build/quadrelle" "$work/rainbow.bmp" >/dev/null
"$build/quadrelle-preview" -s 4 -o docs/rainbow-preview-x4.png "$work/rainbow.spr" >/dev/null
if [ -n "$web_build" ]; then
  node web/test/browser_test.mjs --page "$web_build/web" --native "$build" --examples examples \
    --work "$work" --screenshot docs/web-page.png
fi
