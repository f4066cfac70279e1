#!/usr/bin/env bash
# Fetches zlib's source from Debian's source package and unpacks it into
# FOLDER/zlib, for the web page, which compiles it with libspng into its
# WebAssembly: CMake's QUADRELLE_ZLIB_SOURCE names that folder, and finds it
# there by default (tools/fetch_debian_source.sh says how).
#   tools/fetch_zlib_source.sh [FOLDER]     (default: build-spng, beside this script's folder)
exec "$(dirname "$0")/fetch_debian_source.sh" zlib zlib inflate.c "$@"
