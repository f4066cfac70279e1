# libspng, the PNG codec, as the target quadrelle_spng.
#
# The programs that ship (the static Linux Release programs and the Windows
# .exe files) build libspng's spng.c from Debian's source package into
# themselves, with a static zlib: tools/fetch_spng_source.sh unpacks it, and
# QUADRELLE_SPNG_SOURCE names the folder. Every other build (Debug, the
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
if(quadrelle_linked_statically OR WIN32)
  if(EXISTS "${QUADRELLE_SPNG_SOURCE}/spng/spng.c")
    set(spng_from_source ON)
  elseif(WIN32)
    message(FATAL_ERROR "The Windows build links libspng's source, which is not at ${QUADRELLE_SPNG_SOURCE}: "
                        "run tools/fetch_spng_source.sh, or set QUADRELLE_SPNG_SOURCE to its folder")
  else()
    message(STATUS "libspng's source is not at ${QUADRELLE_SPNG_SOURCE}, so the programs link Debian's libspng "
                   "dynamically and are not static (tools/fetch_spng_source.sh fetches it)")
    set(quadrelle_linked_statically OFF)
  endif()
endif()

if(spng_from_source)
  enable_language(C)
  set(ZLIB_USE_STATIC_LIBS ON)
  find_package(ZLIB REQUIRED)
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
