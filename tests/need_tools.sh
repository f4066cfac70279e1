# Sourced by the tests that run other programs. need_tools TEST TOOL=PACKAGE...
# returns when every TOOL is on the PATH. Otherwise it says which are not,
# notes each with the Debian package that brings it (in the folder that
# QUADRELLE_SKIP_NOTES names, for the list at the end of the test run), and
# ends the test as skipped (77).
need_tools() {
  local test=$1 pair missing=()
  shift
  for pair in "$@"; do
    command -v "${pair%%=*}" >/dev/null || missing+=("$pair")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  for pair in "${missing[@]}"; do
    echo "$test: ${pair%%=*} is not installed (Debian package ${pair#*=})"
    if [ -n "${QUADRELLE_SKIP_NOTES:-}" ]; then
      mkdir -p "$QUADRELLE_SKIP_NOTES"
      printf '%s\t%s\n' "${pair#*=}" "${pair%%=*}" >>"$QUADRELLE_SKIP_NOTES/$test"
    fi
  done
  exit 77
}
