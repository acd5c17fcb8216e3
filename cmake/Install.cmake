# What `cmake --install` puts where: the program in bin/, its desktop module in lib/xamo/
# (lib/<multiarch>/xamo/ under /usr on Debian), its desktop entry and icon, the
# manual page, the bash completion, and the README with the examples and the licence in
# share/doc/xamo/.
#
# The program knows at build time where it will be installed: run from that bin folder it
# keeps its settings in the user's configuration folder instead of beside itself
# (src/platform/SettingsFolder.h). A package must therefore be built with the prefix it
# installs to (-DCMAKE_INSTALL_PREFIX=/usr).
#
# Two components, one Debian package each (cmake/Package.cmake): `xamo`, the program and
# everything it needs in the terminal, without Qt; and `desktop`, the desktop front-end's
# module, menu entry and icon. An install() without a COMPONENT belongs to `xamo`.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME xamo)
set(XAMO_DESKTOP_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/xamo-desktop)

set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/SettingsFolder.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS XAMO_INSTALL_BINDIR="${CMAKE_INSTALL_FULL_BINDIR}")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/app/CommandLineUsage.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS XAMO_VERSION="${PROJECT_VERSION}"
                      XAMO_MANUAL="${CMAKE_INSTALL_FULL_MANDIR}/man1/xamo.1.gz")

# The desktop front-end's module (app/DesktopModule.h) goes into a folder of the program's own
# under lib/; the program finds it from its own folder, so a staged or moved install works.
file(RELATIVE_PATH XAMO_MODULE_DIR_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBDIR}/xamo)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/ProgramModule.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS XAMO_MODULE_DIR_FROM_BINDIR="${XAMO_MODULE_DIR_FROM_BINDIR}")

# xamo_gzip(<file>) writes <file>.gz beside it, at configure time like the file itself:
# compressed as hard as gzip can and without the name and time stamp, so that two builds of
# the same source install the same bytes.
function(xamo_gzip file)
  execute_process(COMMAND gzip -n -9 -k -f ${file} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The manual page names the installed paths and the version; man reads it compressed.
configure_file(${CMAKE_SOURCE_DIR}/docs/xamo.1 ${CMAKE_BINARY_DIR}/xamo.1 @ONLY)
xamo_gzip(${CMAKE_BINARY_DIR}/xamo.1)

# The licence in the machine-readable form of Debian's copyright files: the notice and the
# text of LICENSE, the text indented by one space and its blank lines written " .".
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE XAMO_COPYRIGHT REGEX "^Copyright \\(c\\) ")
string(REGEX REPLACE "^Copyright \\(c\\) " "" XAMO_COPYRIGHT "${XAMO_COPYRIGHT}")
file(READ ${CMAKE_SOURCE_DIR}/LICENSE XAMO_LICENSE_TEXT)
string(REGEX REPLACE "^.*\nCopyright \\(c\\) [^\n]*\n\n" "" XAMO_LICENSE_TEXT
       "${XAMO_LICENSE_TEXT}")
string(STRIP "${XAMO_LICENSE_TEXT}" XAMO_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" XAMO_LICENSE_TEXT "${XAMO_LICENSE_TEXT}")
string(REPLACE "\n" "\n " XAMO_LICENSE_TEXT " ${XAMO_LICENSE_TEXT}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/copyright.in ${CMAKE_BINARY_DIR}/copyright
               @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)

install(TARGETS xamo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/xamo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The bash completion, where bash-completion looks for it by the command's name.
install(FILES ${CMAKE_SOURCE_DIR}/data/completion/xamo.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME xamo)
install(FILES ${CMAKE_SOURCE_DIR}/examples/Xamo.ini
              ${CMAKE_SOURCE_DIR}/examples/sample.txt
              ${CMAKE_SOURCE_DIR}/examples/sample_dict.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# The menu entry starts the desktop front-end, which a console-only build does not have.
if(XAMO_GUI)
  install(TARGETS xamo-qt LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/xamo COMPONENT desktop)
  install(FILES ${CMAKE_SOURCE_DIR}/data/xamo.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT desktop)
  install(FILES ${CMAKE_SOURCE_DIR}/data/xamo.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT desktop)
endif()

# What a Debian package holds beyond the program's own files: its change log and copyright in
# its documentation folder, and lintian's overrides for the tags that are wrong for it
# (packaging/debian/*.lintian-overrides.in). They are installed only when their component is
# installed by name, as cpack does, and not by a plain `cmake --install`, where they would
# have no use.
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/changelog
               ${CMAKE_BINARY_DIR}/changelog.Debian COPYONLY)
xamo_gzip(${CMAKE_BINARY_DIR}/changelog.Debian)
# Overrides name the package's files by their paths without the leading slash.
file(RELATIVE_PATH XAMO_EXAMPLES_DIR / ${CMAKE_INSTALL_FULL_DOCDIR}/examples)
file(RELATIVE_PATH XAMO_DESKTOP_ENTRY / ${CMAKE_INSTALL_FULL_DATADIR}/applications/xamo.desktop)
set(XAMO_PACKAGES xamo)
if(XAMO_GUI)
  list(APPEND XAMO_PACKAGES xamo-desktop)
endif()
foreach(package ${XAMO_PACKAGES})
  if(package STREQUAL xamo)
    set(component xamo)
    set(docdir ${CMAKE_INSTALL_DOCDIR})
  else()
    set(component desktop)
    set(docdir ${XAMO_DESKTOP_DOCDIR})
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/${package}.lintian-overrides.in
                 ${CMAKE_BINARY_DIR}/lintian/${package} @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/lintian/${package}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          COMPONENT ${component} EXCLUDE_FROM_ALL)
  install(FILES ${CMAKE_BINARY_DIR}/changelog.Debian.gz DESTINATION ${docdir}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
if(XAMO_GUI)
  install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${XAMO_DESKTOP_DOCDIR}
          COMPONENT desktop EXCLUDE_FROM_ALL)
endif()

# `cmake --build <build> --target uninstall` removes what `cmake --install` put in place, as
# listed in the build's install_manifest.txt (DESTDIR as at the install), and then the folders
# of the program's own that are left empty; folders it shares with others stay.
set(XAMO_OWN_DIRS)
foreach(dir ${CMAKE_INSTALL_FULL_DOCDIR}/examples ${CMAKE_INSTALL_FULL_DOCDIR}
            ${CMAKE_INSTALL_FULL_LIBDIR}/xamo ${CMAKE_INSTALL_PREFIX}/${XAMO_DESKTOP_DOCDIR})
  file(RELATIVE_PATH dir ${CMAKE_INSTALL_PREFIX} ${dir})
  list(APPEND XAMO_OWN_DIRS ${dir})
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/cmake/Uninstall.cmake.in ${CMAKE_BINARY_DIR}/Uninstall.cmake
               @ONLY)
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DXAMO_MANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P ${CMAKE_BINARY_DIR}/Uninstall.cmake
  COMMENT "Removing what cmake --install put in place" VERBATIM)
