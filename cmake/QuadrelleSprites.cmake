# quadrelle_sprites(): pictures converted into sprites as a step of a
# project's build, each conversion one custom command that names every file
# it writes, so that Make and Ninja remake exactly the files of a picture
# that changed, and a failed conversion (which writes nothing) stops the
# build with no file that looks up to date.
#
#   quadrelle_sprites(TARGET name
#                     SOURCES picture...
#                     [OPTIONS option...]     quadrelle's options (-t alpha, -f 16x16, --asm, --c, --screen...)
#                     [MODE 0|1]              the sprites' layout (default 0, what the Z80 routines read)
#                     [OUTPUT_DIR folder]     where the files go (default: the current binary folder)
#                     [QUADRELLE program])    the converter (default: the target quadrelle::quadrelle)
#
# Each picture's files are named as the program names them: the picture's
# name up to its first dot (leading dots skipped), with .spr (.screen with
# --screen), .msk with a see-through colour and no --interleave, .inc with
# --asm and .h with --c. The target `name` depends on them all, and is built
# by default; the variable `name_FILES` holds them. The folder is made
# first. Each run is quiet (-q) and fails the build on any problem.
include_guard(GLOBAL)

function(quadrelle_sprites)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;MODE;OUTPUT_DIR;QUADRELLE" "SOURCES;OPTIONS")
  if(NOT arg_TARGET OR NOT arg_SOURCES)
    message(FATAL_ERROR "quadrelle_sprites: TARGET and SOURCES are needed")
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quadrelle_sprites: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT DEFINED arg_MODE)
    set(arg_MODE 0)
  endif()
  if(NOT arg_OUTPUT_DIR)
    set(arg_OUTPUT_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  get_filename_component(output_dir "${arg_OUTPUT_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  if(arg_QUADRELLE)
    set(program "${arg_QUADRELLE}")
  elseif(TARGET quadrelle::quadrelle)
    set(program quadrelle::quadrelle)
  elseif(TARGET quadrelle)
    set(program quadrelle)
  else()
    message(FATAL_ERROR "quadrelle_sprites: no converter: find_package(quadrelle), or give QUADRELLE")
  endif()

  # Which files each run writes, from its options.
  set(screen OFF)
  set(see_through OFF)
  set(interleave OFF)
  set(asm OFF)
  set(c_header OFF)
  foreach(option IN LISTS arg_OPTIONS)
    if(option STREQUAL "--screen")
      set(screen ON)
    elseif(option STREQUAL "-t" OR option STREQUAL "--transparent" OR option MATCHES "^--transparent=")
      set(see_through ON)
    elseif(option STREQUAL "--interleave")
      set(interleave ON)
    elseif(option STREQUAL "--asm")
      set(asm ON)
    elseif(option STREQUAL "--c")
      set(c_header ON)
    elseif(option STREQUAL "-o" OR option MATCHES "^--output" OR option STREQUAL "-q" OR option STREQUAL "--quiet")
      message(FATAL_ERROR "quadrelle_sprites: ${option} is the function's own: give OUTPUT_DIR")
    endif()
  endforeach()
  set(mode_argument "${arg_MODE}")
  if(screen)
    set(mode_argument "")  # a screen takes no MODE
  endif()

  set(all_files)
  foreach(source IN LISTS arg_SOURCES)
    get_filename_component(picture "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(file_name "${picture}" NAME)
    string(REGEX REPLACE "^\\.+" "" stem "${file_name}")
    string(REGEX REPLACE "\\..*$" "" stem "${stem}")
    if(stem STREQUAL "")
      message(FATAL_ERROR "quadrelle_sprites: no sprite name can be formed from ${file_name}")
    endif()
    if(screen)
      set(main "${output_dir}/${stem}.screen")
    else()
      set(main "${output_dir}/${stem}.spr")
    endif()
    set(outputs "${main}")
    if(see_through AND NOT interleave)
      list(APPEND outputs "${output_dir}/${stem}.msk")
    endif()
    if(asm)
      list(APPEND outputs "${output_dir}/${stem}.inc")
    endif()
    if(c_header)
      list(APPEND outputs "${output_dir}/${stem}.h")
    endif()
    # A new converter makes the files again.
    set(depends "${picture}")
    if(TARGET "${program}")
      get_target_property(imported "${program}" IMPORTED)
      if(imported)
        list(APPEND depends "$<TARGET_FILE:${program}>")
      else()
        list(APPEND depends "${program}")
      endif()
    endif()
    add_custom_command(OUTPUT ${outputs}
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
      COMMAND "${program}" -q ${arg_OPTIONS} -o "${main}" -- "${picture}" ${mode_argument}
      DEPENDS ${depends}
      COMMENT "quadrelle ${file_name}"
      VERBATIM)
    list(APPEND all_files ${outputs})
  endforeach()
  add_custom_target(${arg_TARGET} ALL DEPENDS ${all_files})
  set(${arg_TARGET}_FILES ${all_files} PARENT_SCOPE)
endfunction()
