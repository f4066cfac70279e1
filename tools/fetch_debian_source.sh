#!/usr/bin/env bash
# Fetches a library's source from Debian's source package and unpacks it
# (its patches applied) into FOLDER/NAME, for the builds that compile it
# into the programs: libspng for the static and Windows builds, zlib too for
# the web page. Everything apt needs for it (the deb-src entries, its lists,
# its cache) lives in FOLDER/apt, so the machine's own setup is not touched.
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
# The machine's own Debian sources (its mirror, its proxy through apt's own
# settings), as deb-src entries in a file of this folder: every entry of
# the sources apt reads (sources.list and sources.list.d's .list and
# .sources files, one-line and deb822 forms) whose suite is the machine's
# release or one of its updates, so that the source is the one its -dev
# package was built from.
. /etc/os-release
release=${VERSION_CODENAME:-bookworm}
sources=()
[ -f /etc/apt/sources.list ] && sources+=(/etc/apt/sources.list)
for file in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] && sources+=("$file")
done
mkdir -p "$apt_dir/sources.list.d"
tools/deb_src_entries.sh "$release" "${sources[@]}" >"$apt_dir/sources.list.d/machine.sources"
if ! grep -q '^Types: deb-src' "$apt_dir/sources.list.d/machine.sources"; then
  echo "$me: no Debian $release entry in the machine's apt sources: taking deb.debian.org"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
    "$release" /usr/share/keyrings/debian-archive-keyring.gpg >"$apt_dir/sources.list.d/machine.sources"
fi
options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
         -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root)
apt-get "${options[@]}" -qq update
(cd "$apt_dir/download/$package" && apt-get "${options[@]}" -qq source --download-only "$package")
dsc=$(ls "$apt_dir/download/$package/${package}_"*.dsc)
# apt has checked each file's hash against the signed release already.
dpkg-source --no-check -x "$dsc" "$folder/$name" >/dev/null
[ -f "$folder/$name/$check" ] || { echo "$me: no $check in the source package"; exit 1; }
echo "$me: $name's source is in $folder/$name"
