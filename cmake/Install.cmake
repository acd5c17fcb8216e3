# What `cmake --install` puts where: the program in bin/, its desktop module in lib/xamo/
# (lib/<multiarch>/xamo/ under /usr on Debian), its desktop entry and icon, the
# manual page, the bash completion, and the README with the examples in share/doc/xamo/.
#
# The program knows at build time where it will be installed: run from that bin folder it
# keeps its settings in the user's configuration folder instead of beside itself
# (src/platform/SettingsFolder.h). A package must therefore be built with the prefix it
# installs to (-DCMAKE_INSTALL_PREFIX=/usr).
include(GNUInstallDirs)

set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/SettingsFolder.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS XAMO_INSTALL_BINDIR="${CMAKE_INSTALL_FULL_BINDIR}")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/app/CommandLineUsage.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS XAMO_VERSION="${PROJECT_VERSION}"
                      XAMO_MANUAL="${CMAKE_INSTALL_FULL_MANDIR}/man1/xamo.1")

# The desktop front-end's module (app/DesktopModule.h) goes into a folder of the program's own
# under lib/; the program finds it from its own folder, so a staged or moved install works.
file(RELATIVE_PATH XAMO_MODULE_DIR_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBDIR}/xamo)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/ProgramModule.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS XAMO_MODULE_DIR_FROM_BINDIR="${XAMO_MODULE_DIR_FROM_BINDIR}")

# The manual page names the installed paths and the version.
configure_file(${CMAKE_SOURCE_DIR}/docs/xamo.1 ${CMAKE_BINARY_DIR}/xamo.1 @ONLY)

install(TARGETS xamo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/xamo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The bash completion, where bash-completion looks for it by the command's name.
install(FILES ${CMAKE_SOURCE_DIR}/data/completion/xamo.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME xamo)
install(FILES ${CMAKE_SOURCE_DIR}/examples/Xamo.ini
              ${CMAKE_SOURCE_DIR}/examples/sample.txt
              ${CMAKE_SOURCE_DIR}/examples/sample_dict.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# The menu entry starts the desktop front-end, which a console-only build does not have.
if(XAMO_GUI)
  install(TARGETS xamo-qt LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/xamo)
  install(FILES ${CMAKE_SOURCE_DIR}/data/xamo.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/data/xamo.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
