#!/usr/bin/env bash
# Fetches libspng's source from Debian's source package and unpacks it into
# FOLDER/libspng, for the builds that link libspng statically: CMake's
# QUADRELLE_SPNG_SOURCE names that folder, and finds it there by default
# (tools/fetch_debian_source.sh says how).
#   tools/fetch_spng_source.sh [FOLDER]     (default: build-spng, beside this script's folder)
exec "$(dirname "$0")/fetch_debian_source.sh" libspng libspng spng/spng.c "$@"
