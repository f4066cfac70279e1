# The two public test suites the tests read, each a folder outside the
# project: the BMP Suite (its b/, g/, q/ and x/ folders) and PngSuite (its
# .png files). By default both are read from ../shared/corpus beside the
# checkout; PngSuite is also in libspng's source (tests/images, the same
# files), so where ../shared/corpus has no PngSuite and the source is
# unpacked (tools/fetch_spng_source.sh), the tests read it there. A suite
# that is nowhere is said here in one line, and its tests skip; the run
# names it again at its end, with where to get it (tests/report_skips.cmake).
set(QUADRELLE_BMP_SUITE "${PROJECT_SOURCE_DIR}/../shared/corpus/bmpsuite" CACHE PATH
    "Folder of the public BMP test suite (its b/, g/, q/ and x/ folders)")
set(QUADRELLE_PNG_SUITE "${PROJECT_SOURCE_DIR}/../shared/corpus/pngsuite" CACHE PATH
    "Folder of PngSuite (its .png files; default: ../shared/corpus/pngsuite, else libspng's source's tests/images)")
if(NOT IS_DIRECTORY "${QUADRELLE_PNG_SUITE}" AND EXISTS "${QUADRELLE_SPNG_SOURCE}/tests/images/basn0g01.png")
  set(QUADRELLE_PNG_SUITE "${QUADRELLE_SPNG_SOURCE}/tests/images")
endif()
set(QUADRELLE_BMP_SUITE_SOURCE "https://entropymine.com/jason/bmpsuite/ (version 2.8: its b, g, q and x folders)")
set(QUADRELLE_PNG_SUITE_SOURCE "tools/fetch_spng_source.sh (libspng's source holds it), or http://www.schaik.com/pngsuite/")
if(QUADRELLE_TESTS AND NOT QUADRELLE_WEB AND NOT CMAKE_CROSSCOMPILING)
  if(NOT IS_DIRECTORY "${QUADRELLE_BMP_SUITE}")
    message(STATUS "The BMP Suite is not at ${QUADRELLE_BMP_SUITE}: the BmpSuite.* tests will be skipped "
                   "(get it from ${QUADRELLE_BMP_SUITE_SOURCE}, and set QUADRELLE_BMP_SUITE to its folder)")
  endif()
  if(NOT IS_DIRECTORY "${QUADRELLE_PNG_SUITE}")
    message(STATUS "PngSuite is not at ${QUADRELLE_PNG_SUITE}: the PngSuite.* tests will be skipped "
                   "(get it with ${QUADRELLE_PNG_SUITE_SOURCE}, and set QUADRELLE_PNG_SUITE to its folder)")
  endif()
endif()
