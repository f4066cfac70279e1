#!/usr/bin/env bash
# The links between the Markdown files: the checkout's own must all hold,
# and the checker must find each broken link of tests/data/broken-links (a
# missing file, picture or heading, a wrong case, a reference, an HTML link)
# while it leaves code, hosts and good anchors alone, as expected.txt lists.
#
#   tests/links.sh
# Exits with 77 (skipped), and says so, when python3 is not installed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$(dirname "$0")/need_tools.sh"
need_tools links python3=python3

"$top/.ci/check_links"

fixture="$top/tests/data/broken-links"
status=0
found=$("$top/.ci/check_links" "$fixture") || status=$?
[ "$status" -eq 1 ] || { echo "links: the checker ended with status $status on broken links, not 1"; exit 1; }
diff -u "$fixture/expected.txt" - <<<"$found" || { echo "links: not the broken links expected"; exit 1; }
echo "links: the checkout's links hold, and every broken one of the fixture is found"
