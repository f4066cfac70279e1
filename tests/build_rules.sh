#!/usr/bin/env bash
# The converter in a game's build, as the README gives it:
#  - the README's Makefile, copied as it stands into a fresh folder, makes
#    every file of each picture (sprite, mask, both listings) in a folder it
#    makes itself; a second make has nothing to do; a picture changed is
#    made again; a bad picture stops the build and leaves no file of it;
#  - --depfile's dependency file read by a Ninja rule, as a compiler's is;
#  - quadrelle_sprites() of a small CMake project, with find_package on this
#    build folder, under Make and under Ninja: every file made, the same
#    bytes as the converter run by hand; a picture changed makes its files
#    again and no other; a bad picture fails the build, and its files
#    still look out of date to the next build.
#   tests/build_rules.sh QUADRELLE BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/need_tools.sh"
need_tools build_rules make=make cmake=cmake ninja=ninja-build
quadrelle=$(realpath "$1")
build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "build_rules: $*"; exit 1; }

# Two pictures with alpha, in screen colours, and a file that is no picture.
picture="$here/data/editors/gimp-rgba.png"
bad() { printf 'not a picture' >"$1"; }

# The files the converter writes for `picture` with OPTIONS, run by hand.
expected="$work/expected"
mkdir -p "$expected"
(cd "$expected" && cp "$picture" hero.png &&
  "$quadrelle" -q --strict -t alpha --asm --c hero.png 0 &&
  mkdir frames && cp "$picture" frames/hero.png &&
  "$quadrelle" -q -t alpha -f 16x16 --asm --c -o frames/hero.spr frames/hero.png 0) ||
  fail "the converter by hand failed"

# mtime of each file, to tell which a build made again.
times() { stat -c '%n %.9Y' "$@"; }

# ---- The README's Makefile -----------------------------------------------
project="$work/make"
mkdir -p "$project/art"
awk '/^A `Makefile`/ { found = 1 } found && /^    / { block = 1; print substr($0, 5); next } block { exit }' \
  "$here/../README.md" >"$project/Makefile"
grep -q '&:' "$project/Makefile" || fail "no Makefile with a grouped rule in the README"
cp "$picture" "$project/art/hero.png"
cp "$picture" "$project/art/coin.png"
export PATH="$(dirname "$quadrelle"):$PATH"
out=$(cd "$project" && make 2>&1) || fail "the README's Makefile failed: $out"
# Make echoes the commands it runs; the converter itself prints nothing.
[ -z "$(grep -v -E '^(quadrelle -q|mkdir -p)' <<<"$out" || true)" ] || fail "the README's Makefile printed: $out"
for stem in hero coin; do
  for ext in spr msk inc h; do
    [ -f "$project/gfx/$stem.$ext" ] || fail "the README's Makefile made no gfx/$stem.$ext"
  done
  cmp "$project/gfx/$stem.spr" "$expected/hero.spr" || fail "gfx/$stem.spr is not the converter's"
  cmp "$project/gfx/$stem.msk" "$expected/hero.msk" || fail "gfx/$stem.msk is not the converter's"
done
(cd "$project" && make -q) || fail "a second make has something to do"
sleep 1
touch "$project/art/hero.png"
(cd "$project" && ! make -q) || fail "a changed picture is not made again"
(cd "$project" && make -s) || fail "the README's Makefile failed on a changed picture"
bad "$project/art/broken.png"
(cd "$project" && ! make -s >/dev/null 2>&1) || fail "a bad picture did not stop the build"
ls "$project/gfx" | grep -q '^broken' && fail "a bad picture left files: $(ls "$project/gfx")"

# ---- --depfile, read by Ninja --------------------------------------------
# The converter's dependency file, as a Ninja rule takes a compiler's:
# Ninja records the picture for every file of the run, and a changed
# picture makes them again.
ninja_game="$work/ninja"
mkdir -p "$ninja_game/art"
cp "$picture" "$ninja_game/art/hero.png"
cat >"$ninja_game/build.ninja" <<NINJA
rule sprite
  command = mkdir -p gfx && '$quadrelle' -q -t alpha --asm --depfile -o \$out \$in 0
  depfile = \$dep
  deps = gcc
build gfx/hero.spr | gfx/hero.msk gfx/hero.inc: sprite art/hero.png
  dep = gfx/hero.d
NINJA
(cd "$ninja_game" && ninja >/dev/null) || fail "Ninja with the dependency file failed"
deps=$(cd "$ninja_game" && ninja -t deps)
for file in hero.spr hero.msk hero.inc; do
  grep -A1 "^gfx/$file: #deps 1" <<<"$deps" | grep -q 'art/hero.png' || fail "Ninja recorded no picture for $file: $deps"
done
[ "$(cd "$ninja_game" && ninja)" = "ninja: no work to do." ] || fail "a second Ninja run has something to do"
sleep 1
touch "$ninja_game/art/hero.png"
(cd "$ninja_game" && ninja | grep -q quadrelle) || fail "a changed picture is not made again by Ninja"

# ---- quadrelle_sprites(), under Make and Ninja ---------------------------
for generator in "Unix Makefiles" Ninja; do
  game="$work/game-${generator// /-}"
  mkdir -p "$game/art"
  cp "$picture" "$game/art/hero.png"
  cp "$picture" "$game/art/coin.png"
  cat >"$game/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(game NONE)
find_package(quadrelle REQUIRED)
quadrelle_sprites(TARGET gfx SOURCES art/hero.png art/coin.png ${EXTRA_PICTURES}
                  OPTIONS -t alpha -f 16x16 --asm --c OUTPUT_DIR gfx)
EOF
  cmake -S "$game" -B "$game/build" -G "$generator" -Dquadrelle_DIR="$build" >/dev/null ||
    fail "$generator: the project does not configure"
  cmake --build "$game/build" >/dev/null || fail "$generator: the project does not build"
  files=()
  for stem in hero coin; do
    for ext in spr msk inc h; do
      file="$game/build/gfx/$stem.$ext"
      [ -f "$file" ] || fail "$generator: no gfx/$stem.$ext"
      files+=("$file")
    done
    cmp "$game/build/gfx/$stem.spr" "$expected/frames/hero.spr" || fail "$generator: $stem.spr is not the converter's"
    cmp "$game/build/gfx/$stem.msk" "$expected/frames/hero.msk" || fail "$generator: $stem.msk is not the converter's"
  done
  before=$(times "${files[@]}")
  sleep 1
  touch "$game/art/coin.png"
  cmake --build "$game/build" >/dev/null || fail "$generator: the rebuild failed"
  after=$(times "${files[@]}")
  changed=$({ diff <(echo "$before") <(echo "$after") || true; } | sed -n 's/^> \(.*\) .*/\1/p' | xargs -r -n1 basename | sort | tr '\n' ' ')
  [ "$changed" = "coin.h coin.inc coin.msk coin.spr " ] || fail "$generator: a changed coin.png made again: $changed"

  # Every file is an output of its run: one removed is made again.
  rm "$game/build/gfx/hero.inc"
  cmake --build "$game/build" >/dev/null || fail "$generator: the rebuild failed"
  [ -f "$game/build/gfx/hero.inc" ] || fail "$generator: a removed hero.inc is not made again"

  bad "$game/art/broken.png"
  cmake -S "$game" -B "$game/build" -DEXTRA_PICTURES=art/broken.png >/dev/null || fail "$generator: no reconfigure"
  ! cmake --build "$game/build" >/dev/null 2>&1 || fail "$generator: a bad picture did not fail the build"
  ls "$game/build/gfx" | grep -q '^broken' && fail "$generator: a bad picture left files"
  ! cmake --build "$game/build" >/dev/null 2>&1 || fail "$generator: a failed picture looked up to date"
done
echo "build_rules: the README's Makefile and quadrelle_sprites() under Make and Ninja make what changed, and stop at a bad picture"
