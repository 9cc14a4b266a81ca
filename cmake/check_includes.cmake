# Checks that every include of the project's own headers in src/ runs down the layers:
#
#   cmake -DSOURCE=<src folder> -P cmake/check_includes.cmake
#
# Exits with an error naming every include that goes where its folder may not look. Nothing needs
# to be built. The table below is the layering of docs/ARCHITECTURE.md.

if(NOT SOURCE)
  message(FATAL_ERROR "check_includes: give -DSOURCE=<the src folder>")
endif()

# What the files of each folder may include of the project's own headers, by folder.
set(allowed_base base)
set(allowed_data base data)
set(allowed_files base files)
set(allowed_draw base data draw)
set(allowed_plot base data draw plot)
set(allowed_startup base data files draw plot startup)
set(allowed_window base data files draw plot startup window)
set(allowed_interaction base data files draw plot startup window interaction)

# The two backends see the core through one header only.
set(backend_header window/backend.h)

# Files that record or describe what is drawn never reach GL: only the painters do.
set(without_gl draw/primitives.h draw/primitives.cpp draw/scene_record.h draw/scene_record.cpp
    draw/state_filter.h draw/state_filter.cpp draw/journal.h draw/journal.cpp)

get_filename_component(SOURCE "${SOURCE}" ABSOLUTE)
file(GLOB_RECURSE sources RELATIVE ${SOURCE} ${SOURCE}/*.h ${SOURCE}/*.cpp)
list(SORT sources)
set(faults "")
set(checked 0)
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  set(backend FALSE)
  if(source MATCHES "^window/(x11|win32)/")
    set(backend TRUE)
  elseif(NOT DEFINED allowed_${folder})
    list(APPEND faults "${source}: the folder ${folder}/ has no place in the layers")
    continue()
  endif()
  file(STRINGS ${SOURCE}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
    math(EXPR checked "${checked} + 1")
    string(REGEX MATCH "^[^/]+" target "${included}")
    if(NOT EXISTS ${SOURCE}/${included})
      # A file the build generates, or a library's header: not one of the layers.
      continue()
    endif()
    if(backend)
      if(NOT included STREQUAL backend_header AND NOT included MATCHES "^window/(x11|win32)/")
        list(APPEND faults "${source} includes ${included}: a backend includes only ${backend_header}")
      endif()
      continue()
    endif()
    list(FIND allowed_${folder} "${target}" position)
    if(position EQUAL -1)
      string(REPLACE ";" ", " may "${allowed_${folder}}")
      list(APPEND faults "${source} includes ${included}: ${folder}/ may include only ${may}")
    endif()
    if(included STREQUAL "draw/gl.h")
      list(FIND without_gl "${source}" position)
      if(NOT position EQUAL -1)
        list(APPEND faults "${source} includes draw/gl.h: it records what is drawn and calls no GL")
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "check_includes: ${count} include(s) against the layers:\n  ${text}")
endif()
message(STATUS "check_includes: ${checked} includes of ${SOURCE} run down the layers")
