# The Debian packages: `cpack` in the build folder gives one package per install component
# (cmake/Install.cmake):
#
#   xamo_<version>_<arch>.deb          the program, its manual page, examples and documentation;
#                                      it runs in the terminal and needs no Qt
#   xamo-desktop_<version>_<arch>.deb  the desktop front-end's module, menu entry and icon
#
# Each package's dependencies come from the libraries its own files link (dpkg-shlibdeps), so
# xamo depends on the C and C++ runtimes and PCRE2 alone, and xamo-desktop on Qt and on xamo of
# the same version. xamo recommends Hyperscan (or Vectorscan), which it loads at run time for
# mode 3 when the build found its headers. The packages install under the build's prefix, which
# is where the program expects to be installed. Build them with -DXAMO_DPKG_BUILDFLAGS=ON
# (cmake/DpkgBuildFlags.cmake).
set(XAMO_PACKAGE_MAINTAINER "xamo maintainers <maintainers@xamo.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

# The Debian revision is the one of the latest entry of the packages' change log, which must be
# for this version: a new version needs its entry there first.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/debian/changelog XAMO_CHANGELOG_HEAD LIMIT_COUNT 1)
if(NOT XAMO_CHANGELOG_HEAD MATCHES "^xamo \\(([^)-]+)-([^)]+)\\) ")
  message(FATAL_ERROR "packaging/debian/changelog does not begin with an entry "
                      "'xamo (<version>-<revision>) ...': ${XAMO_CHANGELOG_HEAD}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The latest entry of packaging/debian/changelog is for version "
                      "${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}: add an entry")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME xamo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${XAMO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENTS_ALL xamo)
set(CPACK_DEBIAN_XAMO_PACKAGE_NAME xamo)
# The first line is the package's synopsis.
set(CPACK_DEBIAN_XAMO_DESCRIPTION "batch find-and-replace for Japanese text in CP932 or UTF-8
xamo applies a dictionary of find/replace pairs to every line of text files
encoded in Shift-JIS (code page 932, the default) or UTF-8, byte-exact and
character-aware, in one of three modes: cascading literal, single-pass literal
or regular expressions. It works in place with backups or over many files at
once, and writes count lists.
.
This package runs in the terminal, from scripts, cron or a remote shell:
messages go to standard error and questions are answered on standard input.
The desktop front-end is in the package xamo-desktop.")
if(HYPERSCAN_FOUND)
  set(CPACK_DEBIAN_XAMO_PACKAGE_RECOMMENDS
      "libhyperscan${hyperscan_major} | libvectorscan${hyperscan_major}")
endif()

if(XAMO_GUI)
  list(APPEND CPACK_COMPONENTS_ALL desktop)
  set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME xamo-desktop)
  set(CPACK_COMPONENT_DESKTOP_DEPENDS xamo)
  set(CPACK_DEBIAN_XAMO_PACKAGE_SUGGESTS xamo-desktop)
  set(CPACK_DEBIAN_DESKTOP_DESCRIPTION "desktop front-end of xamo, batch find-and-replace for Japanese text
xamo applies a dictionary of find/replace pairs to every line of text files
encoded in Shift-JIS (CP932) or UTF-8.
.
This package adds its Qt front-end, used when a display is available: a
progress window with an abort button, message boxes, the multi-file dialog and
the settings help, with a menu entry and an icon.")
  # The desktop front-end shows Japanese texts: it wants a Japanese font and the toolkit's
  # own Japanese translations, but runs without them. Noto CJK has no bitmap strikes and
  # draws a backslash as one; the IPA faces have strikes at the windows' sizes and draw
  # U+005C as a yen sign (src/ui/look/DesktopLook.h), so they only stand in.
  set(CPACK_DEBIAN_DESKTOP_PACKAGE_RECOMMENDS
      "fonts-noto-cjk | fonts-ipafont-gothic, qt6-translations-l10n")
endif()

include(CPack)
