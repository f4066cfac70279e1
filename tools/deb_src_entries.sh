#!/usr/bin/env bash
# Prints, as deb822 stanzas of type deb-src, the Debian entries of the apt
# sources FILEs: those of type deb whose suite is RELEASE or one of its
# updates (RELEASE-updates, RELEASE-security...), with their URIs, suites,
# components and keyring as the machine has them. A FILE ending in .sources
# is read in the deb822 form, any other in the one-line form; comments and
# disabled stanzas are left out.
#   tools/deb_src_entries.sh RELEASE FILE...
set -euo pipefail
release=$1
shift
deb_src_entries() {
  local file
  for file in "$@"; do
    case $file in
      *.sources) deb822_entries "$file" ;;
      *) one_line_entries "$file" ;;
    esac
  done
}
# A .sources file's stanzas of Types deb, as they are but for their type.
deb822_entries() {
  awk -v release="$release" '
    function flush() {
      if (is_deb && wanted && enabled) printf "%s\n", stanza
      stanza = ""; is_deb = 0; wanted = 0; enabled = 1
    }
    BEGIN { enabled = 1 }
    /^[ \t]*#/ { next }
    /^[ \t]*$/ { flush(); next }
    {
      line = $0
      if (match(line, /^[Tt]ypes:/)) {
        if (line ~ /[: \t]deb([ \t]|$)/) is_deb = 1
        line = "Types: deb-src"
      } else if (match(line, /^[Ss]uites:/)) {
        n = split(substr(line, RLENGTH + 1), suites, /[ \t]+/)
        for (i = 1; i <= n; i++) if (suites[i] == release || index(suites[i], release "-") == 1) wanted = 1
      } else if (match(line, /^[Ee]nabled:[ \t]*[Nn]o/)) {
        enabled = 0
      }
      stanza = stanza line "\n"
    }
    END { flush() }' "$1"
}
# A one-line file's deb entries, as deb822 stanzas of type deb-src.
one_line_entries() {
  awk -v release="$release" '
    /^[ \t]*deb[ \t]/ {
      sub(/#.*/, "")
      options = ""
      if (match($0, /\[[^]]*\]/)) {
        options = substr($0, RSTART + 1, RLENGTH - 2)
        $0 = substr($0, 1, RSTART - 1) substr($0, RSTART + RLENGTH)
      }
      if ($3 != release && index($3, release "-") != 1) next
      printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $2, $3
      for (i = 4; i <= NF; i++) printf " %s", $i
      printf "\n"
      n = split(options, option, /[ \t]+/)
      for (i = 1; i <= n; i++) {
        split(option[i], pair, "=")
        if (pair[1] == "signed-by") printf "Signed-By: %s\n", pair[2]
        else if (pair[1] == "arch") printf "Architectures: %s\n", pair[2]
        else if (pair[1] == "trusted") printf "Trusted: %s\n", pair[2]
      }
      printf "\n"
    }' "$1"
}
deb_src_entries "$@"
