# Run by ctest after the tests (CTestCustom.cmake): the tests that were
# skipped because a tool is missing, each with the package that brings it,
# and one line that installs them all. CTest's own summary only says
# "Skipped".
#
#   cmake -DNOTES=FOLDER -P report_skips.cmake
file(GLOB notes "${NOTES}/*")
if(NOT notes)
  return()
endif()
set(packages)
message("")
message("Skipped, because a tool they need is not installed:")
foreach(note ${notes})
  get_filename_component(test ${note} NAME)
  file(STRINGS ${note} lines)
  set(tools)
  foreach(line ${lines})
    string(REPLACE "\t" ";" fields "${line}")
    list(GET fields 0 package)
    list(GET fields 1 tool)
    list(APPEND tools "${tool} (${package})")
    list(APPEND packages ${package})
  endforeach()
  list(JOIN tools ", " tools)
  message("  ${test}: ${tools}")
endforeach()
list(REMOVE_DUPLICATES packages)
list(SORT packages)
list(JOIN packages " " packages)
message("Install them with 'apt-get install ${packages}' and run the tests again.")
