# SPDX-License-Identifier: GPL-3.0-or-later
# Rooms: each folder of the program is a library that sees the headers of the rooms it links
# and of no others. A room's include directory holds only a link to its folder, so that an
# include of a room that a target does not link (one that runs back up the house) does not build.

# Adds the include directories of the rooms to the target.
function(korvane_room_includes target visibility)
  foreach(room IN LISTS ARGN)
    set(dir ${PROJECT_BINARY_DIR}/rooms/${room})
    if(NOT EXISTS ${dir}/${room})
      file(MAKE_DIRECTORY ${dir})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${room} ${dir}/${room} SYMBOLIC)
    endif()
    target_include_directories(${target} ${visibility} ${dir})
  endforeach()
endfunction()

# korvane_room(<target> ROOMS <folder>... SOURCES <file>... LINKS <target>... [COUNTED])
# A static library of the rooms' sources. COUNTED adds <target>_counted on the core's counting
# build (for the tests and benchmarks that count J's evaluations), linking the counted twin of
# every room it links where one exists.
function(korvane_room target)
  cmake_parse_arguments(arg "COUNTED" "" "ROOMS;SOURCES;LINKS" ${ARGN})
  add_library(${target} STATIC ${arg_SOURCES})
  korvane_room_includes(${target} PUBLIC ${arg_ROOMS})
  target_link_libraries(${target} PUBLIC ${arg_LINKS} PRIVATE korvane_warnings)
  if(arg_COUNTED AND (BUILD_TESTING OR KORVANE_BENCH))
    set(links)
    foreach(link IN LISTS arg_LINKS)
      if(TARGET ${link}_counted)
        list(APPEND links ${link}_counted)
      else()
        list(APPEND links ${link})
      endif()
    endforeach()
    add_library(${target}_counted STATIC ${arg_SOURCES})
    korvane_room_includes(${target}_counted PUBLIC ${arg_ROOMS})
    target_link_libraries(${target}_counted PUBLIC ${links} PRIVATE korvane_warnings)
  endif()
endfunction()
