# -DXAMO_DPKG_BUILDFLAGS=ON builds with the compile and link flags that Debian builds its
# packages with, as dpkg-buildflags gives them: fortified functions, the stack protector,
# read-only relocations and immediate binding (hardening=+all unless DEB_BUILD_MAINT_OPTIONS
# says otherwise), and source paths mapped away for reproducible builds. The package build
# of the README uses it; it comes before the targets, which take the flags when defined.
option(XAMO_DPKG_BUILDFLAGS "Compile and link with the flags of dpkg-buildflags (packages)" OFF)

if(XAMO_DPKG_BUILDFLAGS)
  find_program(XAMO_DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags REQUIRED)
  set(maint_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
  if(maint_options STREQUAL "")
    set(maint_options "hardening=+all")
  endif()
  # The prefix map is made from the folder it runs in: the source folder.
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${maint_options}
              ${XAMO_DPKG_BUILDFLAGS_PROGRAM} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(XAMO_DPKG_${kind} ${flags})
  endforeach()
  set(compile ${XAMO_DPKG_CPPFLAGS} ${XAMO_DPKG_CXXFLAGS})
  list(JOIN compile " " compile)
  list(JOIN XAMO_DPKG_LDFLAGS " " link)
  message(STATUS "dpkg-buildflags (${maint_options}): compile ${compile}, link ${link}")
  add_compile_options(${XAMO_DPKG_CPPFLAGS} ${XAMO_DPKG_CXXFLAGS})
  add_link_options(${XAMO_DPKG_LDFLAGS})
endif()
