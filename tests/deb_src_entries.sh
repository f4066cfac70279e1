#!/usr/bin/env bash
# The deb-src entries the source fetcher makes from a machine's apt sources:
# from both forms, with their mirror, proxy, keyring and components as they
# are, and nothing of another release, another archive or a stanza turned
# off; and for another release, nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool="$here/../tools/deb_src_entries.sh"
data="$here/data/apt-sources"
bash "$tool" bookworm "$data/one-line.list" "$data/deb822.sources" | diff - "$data/expected.sources" ||
  { echo "deb_src_entries: not the expected entries"; exit 1; }
none=$(bash "$tool" trixie "$data/deb822.sources")
[ -z "$none" ] || { echo "deb_src_entries: entries of another release: $none"; exit 1; }
echo "deb_src_entries: the machine's own Debian entries, as deb-src"
