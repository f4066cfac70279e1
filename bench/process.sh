#!/usr/bin/env bash
# Times the whole program against the floor of its job (bench/floor.cpp: read
# the picture whole, write a sprite's worth of bytes to a temporary file in
# the sprite's folder, rename it over the old sprite), both replacing a
# sprite that is there, mode 0:
#   - 256 x 192;
#   - 2040 x 255, the largest sprite its size bytes describe;
#   - the same as RLE4.
# The two commands run in turn, and the ratio is taken pair by pair, so that
# a drift in the machine's speed moves both; the median of the ratios is
# printed. Then the peak memory and write calls of an 8192 x 8192 conversion.
#
#   bench/process.sh [BUILD]     BUILD: a build with -DQUADRELLE_BENCH=ON (default build-bench)
#   RUNS=41 bench/process.sh     more pairs (default 21)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-bench}")
runs=${RUNS:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/make_bitmap" 256 192 "$work/small.bmp"
"$build/bench/make_bitmap" 2040 255 "$work/wide.bmp"
"$build/bench/make_bitmap" 2040 255 "$work/wide-rle4.bmp" rle4
"$build/bench/make_bitmap" 8192 8192 "$work/big.bmp"
cd "$work"

now_ns() { date +%s%N; }

# paired_ratio A_COMMAND B_COMMAND: the median of A's time over B's, each
# pair run back to back after one warm-up of each.
paired_ratio() {
  local a=$1 b=$2 ratios=() start middle end
  eval "$a" >/dev/null 2>&1
  eval "$b" >/dev/null 2>&1
  for _ in $(seq "$runs"); do
    start=$(now_ns)
    eval "$a" >/dev/null 2>&1
    middle=$(now_ns)
    eval "$b" >/dev/null 2>&1
    end=$(now_ns)
    ratios+=("$(awk -v a=$((middle - start)) -v b=$((end - middle)) 'BEGIN { printf "%.3f", a / b }')")
  done
  printf '%s\n' "${ratios[@]}" | sort -n | awk -v n="$runs" '
    NR == 1 { low = $1 } NR == int((n + 1) / 2) { median = $1 } { high = $1 }
    END { printf "%.2f x (pairs from %.2f to %.2f)", median, low, high }'
}

quadrelle=$build/quadrelle
floor=$build/bench/floor
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); $runs pairs each"
echo "against the floor, replacing, mode 0:"
for picture in small wide wide-rle4; do
  sprite_size=$(( $("$quadrelle" "$picture.bmp" >/dev/null; stat -c %s "$picture.spr") ))
  echo "  $picture: $(paired_ratio "'$quadrelle' $picture.bmp 0" "'$floor' $picture.bmp $picture.spr $sprite_size")"
done

size=$(stat -c %s big.bmp)
echo
echo "8192 x 8192 ($size bytes):"
for mode in 0 1; do
  peak=$(/usr/bin/time -f %M "$quadrelle" big.bmp "$mode" 2>&1 >/dev/null | tail -n 1)
  echo "  peak memory, mode $mode: $((peak / 1024)) MiB, $(awk -v p=$((peak * 1024)) -v s="$size" 'BEGIN { printf "%.2f", p / s }') x the file"
  if command -v strace >/dev/null; then
    writes=$(strace -f -c -e trace=write,writev "$quadrelle" big.bmp "$mode" 2>&1 >/dev/null |
             awk '$NF == "write" || $NF == "writev" { n += $4 } END { print n }')
    echo "  write calls, mode $mode: ${writes:-?} (report included)"
  fi
done
