# libspng, the PNG codec, as the target quadrelle_spng.
#
# The programs that ship (the static Linux Release programs and the Windows
# .exe files) build libspng's spng.c from Debian's source package into
# themselves, with a static zlib: tools/fetch_spng_source.sh unpacks it, and
# QUADRELLE_SPNG_SOURCE names the folder. The web page (QUADRELLE_WEB)
# builds it the same way, and zlib too from Debian's source package
# (tools/fetch_zlib_source.sh, QUADRELLE_ZLIB_SOURCE), since WebAssembly has
# no zlib to link. Every other build (Debug, the
# sanitizer and fuzz builds) links Debian's libspng-dev (pkg-config spng)
# and zlib, as does a Linux Release build without the source, which then
# links dynamically and says so.
#
# In: quadrelle_linked_statically (whether the Linux programs are to be
# static). Out: the target, and quadrelle_linked_statically cleared when
# libspng is linked dynamically.
set(QUADRELLE_SPNG_SOURCE "${PROJECT_SOURCE_DIR}/build-spng/libspng" CACHE PATH
    "Folder of libspng's unpacked source (tools/fetch_spng_source.sh), for the static and Windows builds")

set(spng_from_source OFF)
if(quadrelle_linked_statically OR WIN32 OR QUADRELLE_WEB)
  if(EXISTS "${QUADRELLE_SPNG_SOURCE}/spng/spng.c")
    set(spng_from_source ON)
  elseif(WIN32 OR QUADRELLE_WEB)
    message(FATAL_ERROR "The Windows build and the web page link libspng's source, which is not at ${QUADRELLE_SPNG_SOURCE}: "
                        "run tools/fetch_spng_source.sh, or set QUADRELLE_SPNG_SOURCE to its folder")
  else()
    message(STATUS "libspng's source is not at ${QUADRELLE_SPNG_SOURCE}, so the programs link Debian's libspng "
                   "dynamically and are not static (tools/fetch_spng_source.sh fetches it)")
    set(quadrelle_linked_statically OFF)
  endif()
endif()

if(spng_from_source AND QUADRELLE_WEB)
  # WebAssembly has no Debian zlib to link: its source, from Debian's source
  # package too (tools/fetch_zlib_source.sh), built beside libspng.
  set(QUADRELLE_ZLIB_SOURCE "${PROJECT_SOURCE_DIR}/build-spng/zlib" CACHE PATH
      "Folder of zlib's unpacked source (tools/fetch_zlib_source.sh), for the web page")
  if(NOT EXISTS "${QUADRELLE_ZLIB_SOURCE}/inflate.c")
    message(FATAL_ERROR "The web page links zlib's source, which is not at ${QUADRELLE_ZLIB_SOURCE}: "
                        "run tools/fetch_zlib_source.sh, or set QUADRELLE_ZLIB_SOURCE to its folder")
  endif()
  enable_language(C)
  set(zlib_sources adler32.c compress.c crc32.c deflate.c inffast.c inflate.c inftrees.c trees.c zutil.c)
  list(TRANSFORM zlib_sources PREPEND "${QUADRELLE_ZLIB_SOURCE}/")
  add_library(quadrelle_zlib STATIC ${zlib_sources})
  target_include_directories(quadrelle_zlib SYSTEM PUBLIC "${QUADRELLE_ZLIB_SOURCE}")
  target_compile_options(quadrelle_zlib PRIVATE -w)
  add_library(ZLIB::ZLIB ALIAS quadrelle_zlib)
elseif(spng_from_source)
  enable_language(C)
  # A build folder first configured without libspng's source has found the
  # shared zlib, and the cache keeps it: look again, for the static one.
  foreach(variable ZLIB_LIBRARY ZLIB_LIBRARY_RELEASE ZLIB_LIBRARY_DEBUG)
    if(${variable} AND NOT ${variable} MATCHES "\\.a$")
      unset(${variable} CACHE)
    endif()
  endforeach()
  set(ZLIB_USE_STATIC_LIBS ON)
  find_package(ZLIB REQUIRED)
endif()
if(spng_from_source)
  add_library(quadrelle_spng STATIC "${QUADRELLE_SPNG_SOURCE}/spng/spng.c")
  target_include_directories(quadrelle_spng SYSTEM PUBLIC "${QUADRELLE_SPNG_SOURCE}/spng")
  target_compile_definitions(quadrelle_spng PUBLIC SPNG_STATIC)
  # Its own code, not ours: built as its authors build it, without our warnings.
  target_compile_options(quadrelle_spng PRIVATE -w)
  set_target_properties(quadrelle_spng PROPERTIES C_STANDARD 99 POSITION_INDEPENDENT_CODE OFF)
  target_link_libraries(quadrelle_spng PUBLIC ZLIB::ZLIB)
  if(NOT WIN32)
    target_link_libraries(quadrelle_spng PUBLIC m)
  endif()
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
  find_package(ZLIB REQUIRED)
  add_library(quadrelle_spng INTERFACE)
  target_link_libraries(quadrelle_spng INTERFACE PkgConfig::SPNG ZLIB::ZLIB)
endif()
