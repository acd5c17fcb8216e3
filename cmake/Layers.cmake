# One static library per source folder, linked in the direction the architecture allows:
#
#   app -> engines -> memory, fileio -> settings -> platform
#   engines -> regex;  ui/console -> help, settings;  ui/qt, multi (Qt) -> app, help
#
# Each library sees only its own folder and the folders of the libraries it links: its
# public include root is a folder in the build tree holding a link to its source folder
# alone, so `#include "app/RunPlan.h"` from platform/ fails to build ("No such file").
# Every header is also compiled on its own against its library's include roots, so a
# wrong-way include in a header that no .cpp of the folder happens to use fails too (in a
# build with the test suites).

set(XAMO_LAYER_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/layers)

# xamo_layer(<target> <folder under src> [DEPS <targets>...] [ONLY <regex>] [EXCLUDE <regex>])
# ONLY and EXCLUDE pick the files of the folder by name (the help folder holds a core part
# and a Qt window).
function(xamo_layer target folder)
  cmake_parse_arguments(LAYER "" "ONLY;EXCLUDE" "DEPS" ${ARGN})
  set(source_dir ${CMAKE_SOURCE_DIR}/src/${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${source_dir}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${source_dir}/*.h)
  if(LAYER_ONLY)
    list(FILTER sources INCLUDE REGEX "${LAYER_ONLY}")
    list(FILTER headers INCLUDE REGEX "${LAYER_ONLY}")
  endif()
  if(LAYER_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${LAYER_EXCLUDE}")
    list(FILTER headers EXCLUDE REGEX "${LAYER_EXCLUDE}")
  endif()

  # include root: <root>/<target>/<folder> -> src/<folder>
  set(include_root ${XAMO_LAYER_INCLUDE_ROOT}/${target})
  get_filename_component(link_parent ${include_root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  file(CREATE_LINK ${source_dir} ${include_root}/${folder} SYMBOLIC)

  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${include_root})
  if(LAYER_DEPS)
    target_link_libraries(${target} PUBLIC ${LAYER_DEPS})
  endif()

  # Each header compiled alone: self-contained, and only reaching allowed folders.
  set(check_dir ${CMAKE_BINARY_DIR}/header-checks/${target})
  set(check_sources)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME_WE)
    set(check ${check_dir}/${name}.cpp)
    set(content "#include \"${folder}/${name}.h\"\n")
    if(EXISTS ${check})
      file(READ ${check} old)
    else()
      set(old "")
    endif()
    if(NOT old STREQUAL content)
      file(WRITE ${check} "${content}")
    endif()
    list(APPEND check_sources ${check})
  endforeach()
  if(check_sources)
    add_library(${target}_headers OBJECT ${check_sources})
    target_link_libraries(${target}_headers PRIVATE ${target})
    # A check for the developers, built with the test suites: a build for an install or a
    # package makes the program alone.
    if(NOT XAMO_TESTS)
      set_target_properties(${target}_headers PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  endif()
endfunction()
