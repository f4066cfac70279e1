#!/usr/bin/env bash
# On a case-blind disk, a FAT file system in a file mounted through FUSE
# (fusefat): a set of names that differ only in case is refused before any
# file is written, with status 1 and the message of any other clash, and
# the folder is as it was; a set whose names differ is written whole.
#
#   tests/case_blind.sh QUADRELLE
# Exits with 77 (skipped), and says so, when mkfs.vfat, fusefat or
# fusermount is not installed, or when this machine cannot mount through
# FUSE (no /dev/fuse, or no permission).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
quadrelle=$1
. "$(dirname "$0")/need_tools.sh"
need_tools case_blind mkfs.vfat=dosfstools fusefat=fusefat fusermount=fuse

work=$(mktemp -d)
disk="$work/mnt"
mounted=no
cleanup() {
  [ "$mounted" = no ] || fusermount -u "$disk" || true
  rm -rf "$work"
}
trap cleanup EXIT
truncate -s 8M "$work/fat.img"
mkfs.vfat "$work/fat.img" >/dev/null
mkdir "$disk"
if ! fusefat -o rw+ "$work/fat.img" "$disk" >/dev/null 2>&1; then
  echo "case_blind: this machine cannot mount a FAT file through FUSE (fusefat failed): skipped"
  exit 77
fi
mounted=yes
# The disk must be case-blind for the test to mean anything.
echo x >"$disk/CASE.TXT"
[ -f "$disk/case.txt" ] || { echo "case_blind: the FAT disk tells case apart"; exit 1; }
rm "$disk/CASE.TXT"
cp "$top/examples/rainbow.bmp" "$disk/"

listing() { (cd "$disk" && for f in *; do printf '%s %s\n' "$f" "$(cksum <"$f")"; done); }
failed=0
# options | the message after the decoding heading
while IFS='|' read -r options message; do
  before=$(listing)
  status=0
  # shellcheck disable=SC2086
  out=$(cd "$disk" && "$quadrelle" $options rainbow.bmp) || status=$?
  after=$(listing)
  if [ "$status" -ne 1 ] || [ "${out##*---------------------------------$'\n'}" != "$message" ] || [ "$before" != "$after" ]; then
    echo "case_blind: quadrelle $options rainbow.bmp: status $status, the folder"
    [ "$before" = "$after" ] && echo " as it was" || printf ' now:\n%s\n' "$after"
    printf 'printed at its end: %s\nnot: %s\n' "${out##*---------------------------------$'\n'}" "$message"
    failed=1
  fi
done <<'CASES'
-t 0 -o OUT.MSK|Error: the sprite OUT.MSK and the mask OUT.msk are one file, which cannot be written twice!
--asm -o Y.INC|Error: the sprite Y.INC and the include Y.inc are one file, which cannot be written twice!
--c -o Z.H|Error: the sprite Z.H and the C header Z.h are one file, which cannot be written twice!
-o RAINBOW.BMP|Error: the sprite RAINBOW.BMP is the picture rainbow.bmp itself, which is not written over!
CASES

# Names that differ in more than case: all four files, side by side.
(cd "$disk" && "$quadrelle" -q -t 0 --asm --c -o OUT.SPR rainbow.bmp) || { echo "case_blind: a good set failed"; failed=1; }
names=$(cd "$disk" && ls | tr '\n' ' ')
[ "$names" = "OUT.SPR OUT.h OUT.inc OUT.msk rainbow.bmp " ] || { echo "case_blind: a good set left: $names"; failed=1; }
[ "$failed" -eq 0 ] || exit 1
echo "case_blind: names that differ only in case are refused on a FAT disk, and the folder is as it was"
