#!/usr/bin/env bash
# Fetches a library's source from Debian's source package and unpacks it
# (its patches applied) into FOLDER/NAME, for the builds that compile it
# into the programs: libspng for the static and Windows builds, zlib too for
# the web page. Everything apt needs for it (a deb-src line, its lists, its
# cache) lives in FOLDER/apt, so the machine's own setup is not touched.
# apt checks the files against the signed release; a source already
# unpacked (FOLDER/NAME/CHECK there) is kept.
#   tools/fetch_debian_source.sh PACKAGE NAME CHECK [FOLDER]
#     PACKAGE: the source package; NAME: the folder it is unpacked in;
#     CHECK: a file the source must hold; FOLDER: default build-spng,
#     beside this script's folder.
set -euo pipefail
cd "$(dirname "$0")/.."
package=$1 name=$2 check=$3
folder=$(realpath -m "${4:-build-spng}")
me="fetch_debian_source ($package)"
if [ -f "$folder/$name/$check" ]; then
  echo "$me: $name's source is in $folder/$name"
  exit 0
fi
for tool in apt-get dpkg-source; do
  command -v "$tool" >/dev/null || { echo "$me: needs $tool (apt-get install dpkg-dev)"; exit 1; }
done
apt_dir="$folder/apt"
rm -rf "$folder/$name"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/download/$package"
# The suite the machine's own packages come from, so that the source is the
# one its -dev package was built from.
. /etc/os-release
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian ${VERSION_CODENAME:-bookworm} main" \
  >"$apt_dir/sources.list"
options=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
         -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root)
apt-get "${options[@]}" -qq update
(cd "$apt_dir/download/$package" && apt-get "${options[@]}" -qq source --download-only "$package")
dsc=$(ls "$apt_dir/download/$package/${package}_"*.dsc)
# apt has checked each file's hash against the signed release already.
dpkg-source --no-check -x "$dsc" "$folder/$name" >/dev/null
[ -f "$folder/$name/$check" ] || { echo "$me: no $check in the source package"; exit 1; }
echo "$me: $name's source is in $folder/$name"
