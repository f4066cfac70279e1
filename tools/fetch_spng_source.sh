#!/usr/bin/env bash
# Fetches libspng's source from Debian's source package and unpacks it (its
# patches applied) into FOLDER/libspng, for the builds that link libspng
# statically: CMake's QUADRELLE_SPNG_SOURCE names that folder, and finds it
# there by default. Everything apt needs for it (a deb-src line, its lists,
# its cache) lives in FOLDER/apt, so the machine's own setup is not touched.
# apt checks the files against the signed release; a source already
# unpacked is kept.
#   tools/fetch_spng_source.sh [FOLDER]     (default: build-spng, beside this script's folder)
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(realpath -m "${1:-build-spng}")
if [ -f "$folder/libspng/spng/spng.c" ]; then
  echo "fetch_spng_source: libspng's source is in $folder/libspng"
  exit 0
fi
for tool in apt-get dpkg-source; do
  command -v "$tool" >/dev/null || { echo "fetch_spng_source: needs $tool (apt-get install dpkg-dev)"; exit 1; }
done
apt_dir="$folder/apt"
rm -rf "$apt_dir" "$folder/libspng"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/download"
# The suite the machine's own packages come from, so that the source is the
# one libspng-dev was built from.
. /etc/os-release
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian ${VERSION_CODENAME:-bookworm} main" \
  >"$apt_dir/sources.list"
options=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
         -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root)
apt-get "${options[@]}" -qq update
(cd "$apt_dir/download" && apt-get "${options[@]}" -qq source --download-only libspng)
dsc=$(ls "$apt_dir"/download/libspng_*.dsc)
# apt has checked each file's hash against the signed release already.
dpkg-source --no-check -x "$dsc" "$folder/libspng" >/dev/null
[ -f "$folder/libspng/spng/spng.c" ] || { echo "fetch_spng_source: no spng/spng.c in the source package"; exit 1; }
echo "fetch_spng_source: libspng's source is in $folder/libspng"
