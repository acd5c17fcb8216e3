# The Debian package: `cpack -G DEB` in the build folder gives xamo_<version>_<arch>.deb.
# Its dependencies come from the libraries the program links (dpkg-shlibdeps); the package
# installs under the build's prefix, which is where the program expects to be installed.
set(XAMO_PACKAGE_MAINTAINER "xamo maintainers <maintainers@xamo.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME xamo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${XAMO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch find-and-replace for Japanese text in Shift-JIS")
set(CPACK_PACKAGE_DESCRIPTION
    "xamo applies a dictionary of find/replace pairs to every line of text files\n\
encoded in Shift-JIS (code page 932), byte-exact and character-aware, in one of\n\
three modes: cascading literal, single-pass literal or regular expressions. It\n\
works in place with backups or over many files at once, writes count lists,\n\
and runs with a Qt desktop front-end or in the terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(XAMO_GUI)
  # The desktop front-end shows Japanese texts: it wants a Japanese font and the toolkit's
  # own Japanese translations, but runs without them.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk, qt6-translations-l10n")
endif()

include(CPack)
