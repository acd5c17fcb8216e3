# What `cmake --install` puts where: the program in bin/.
#
# The program knows at build time where it will be installed: run from that bin folder it
# keeps its settings in the user's configuration folder instead of beside itself
# (src/platform/SettingsFolder.h). A package must therefore be built with the prefix it
# installs to (-DCMAKE_INSTALL_PREFIX=/usr).
include(GNUInstallDirs)

set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/SettingsFolder.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS XAMO_INSTALL_BINDIR="${CMAKE_INSTALL_FULL_BINDIR}")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/app/CommandLine.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS XAMO_VERSION="${PROJECT_VERSION}"
                      XAMO_MANUAL="${CMAKE_INSTALL_FULL_MANDIR}/man1/xamo.1")

install(TARGETS xamo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
