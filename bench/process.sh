#!/usr/bin/env bash
# Times the whole program, in both layouts, against the plainest process that
# handles the same file:
#   - 256 x 192 and 2040 x 255 (the largest sprite its size bytes describe)
#     against one that only reads it (cat FILE >/dev/null);
#   - 8192 x 8192 (32 MiB), replacing an existing sprite, against cp of the
#     file over an existing copy.
# Prints the medians of several runs after a warm-up, the ratios, the peak
# memory of the large conversion and the write calls it makes.
#
#   bench/process.sh [BUILD]     BUILD: a build with -DQUADRELLE_BENCH=ON (default build-bench)
#   RUNS=21 bench/process.sh     more runs (default 11)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-bench}")
runs=${RUNS:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/make_bitmap" 8192 8192 "$work/big.bmp"
"$build/bench/make_bitmap" 256 192 "$work/small.bmp"
"$build/bench/make_bitmap" 2040 255 "$work/wide.bmp"
cd "$work"

# median_ns SETUP COMMAND...: the median wall time of COMMAND in nanoseconds,
# SETUP (a shell snippet, untimed) before each run.
median_ns() {
  local setup=$1
  shift
  eval "$setup"
  "$@" >/dev/null 2>&1 # warm-up
  local times=() start end
  for _ in $(seq "$runs"); do
    eval "$setup"
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($((end - start)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

ms() { awk -v t="$1" 'BEGIN { printf "%.2f ms", t / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

quadrelle=$build/quadrelle
# Both replace a file that is there (the warm-up run leaves it).
cp_big=$(median_ns '' cp big.bmp copy.bmp)
mode0_big=$(median_ns '' "$quadrelle" big.bmp 0)
mode1_big=$(median_ns '' "$quadrelle" big.bmp 1)
cat_small=$(median_ns '' cat small.bmp)
mode0_small=$(median_ns '' "$quadrelle" small.bmp 0)
mode1_small=$(median_ns '' "$quadrelle" small.bmp 1)
cat_wide=$(median_ns '' cat wide.bmp)
mode0_wide=$(median_ns '' "$quadrelle" wide.bmp 0)
mode1_wide=$(median_ns '' "$quadrelle" wide.bmp 1)

size=$(stat -c %s big.bmp)
peak0=$(/usr/bin/time -f %M "$quadrelle" big.bmp 0 2>&1 >/dev/null | tail -n 1)
peak1=$(/usr/bin/time -f %M "$quadrelle" big.bmp 1 2>&1 >/dev/null | tail -n 1)

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); $runs runs each"
echo
echo "8192 x 8192 ($size bytes):"
echo "  cp                 $(ms "$cp_big")"
echo "  quadrelle mode 0   $(ms "$mode0_big")   $(ratio "$mode0_big" "$cp_big") x cp"
echo "  quadrelle mode 1   $(ms "$mode1_big")   $(ratio "$mode1_big" "$cp_big") x cp"
echo "  peak memory        mode 0: $((peak0 / 1024)) MiB, $(ratio "$((peak0 * 1024))" "$size") x the file;" \
     "mode 1: $((peak1 / 1024)) MiB, $(ratio "$((peak1 * 1024))" "$size") x the file"
if command -v strace >/dev/null; then
  for mode in 0 1; do
    writes=$(strace -f -c -e trace=write "$quadrelle" big.bmp "$mode" 2>&1 >/dev/null | awk '$NF == "write" { print $4 }')
    echo "  write calls        mode $mode: ${writes:-?} (report included)"
  done
fi
echo
for picture in small wide; do
  [ "$picture" = small ] && echo "256 x 192:" || echo "2040 x 255:"
  eval "cat_t=\$cat_$picture mode0_t=\$mode0_$picture mode1_t=\$mode1_$picture"
  echo "  cat >/dev/null     $(ms "$cat_t")"
  echo "  quadrelle mode 0   $(ms "$mode0_t")   $(ratio "$mode0_t" "$cat_t") x cat"
  echo "  quadrelle mode 1   $(ms "$mode1_t")   $(ratio "$mode1_t" "$cat_t") x cat"
done
echo
echo "ratios: 256 x 192 $(ratio "$mode0_small" "$cat_small") / $(ratio "$mode1_small" "$cat_small") x cat;" \
     "2040 x 255 $(ratio "$mode0_wide" "$cat_wide") / $(ratio "$mode1_wide" "$cat_wide") x cat;" \
     "8192 x 8192 $(ratio "$mode0_big" "$cp_big") / $(ratio "$mode1_big" "$cp_big") x cp (mode 0 / mode 1)"
