#!/usr/bin/env bash
# Installs what is missing from Debian's packages and builds xamo and its tests into build/.
# usage: scripts/setup.sh [extra cmake arguments]
# XAMO_BUILD_DIR names another build folder; XAMO_FUZZ_PACKAGES=1 adds the fuzz build's packages.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

PACKAGES=(
  build-essential cmake pkg-config          # compiler and build
  qt6-base-dev libgl-dev                    # the desktop front-end (Qt 6 Widgets)
  qt6-svg-dev                               # the icon, drawn from its SVG
  qt6-translations-l10n                     # the toolkit's own Japanese texts
  libpcre2-dev                              # regular expressions (16-bit library)
  fonts-noto-cjk                            # the windows' Japanese faces (no bitmap strikes)
  fonts-ipafont-gothic                      # one with strikes, which the windows must pass over
  libgtest-dev googletest                   # the test suites
  xvfb xauth openbox xdotool                # screenshots of the windows (tools/)
  desktop-file-utils man-db groff-base      # checks of the installed menu entry and manual
  dpkg-dev file lintian                     # the Debian packages (cpack, shlibdeps, checks)
  clang-format                              # the format check (scripts/lint.sh)
)
# Mode 3's multi-pattern prefilter: Hyperscan where Debian builds it (amd64), its portable
# fork Vectorscan elsewhere (the same library, libhs).
if [ "$(dpkg --print-architecture)" = amd64 ]; then
  PACKAGES+=(libhyperscan-dev)
else
  PACKAGES+=(libvectorscan-dev)
fi
# The fuzz build (scripts/fuzz.sh) asks for clang and its libFuzzer and sanitizer runtimes.
if [ "${XAMO_FUZZ_PACKAGES:-0}" = 1 ]; then
  PACKAGES+=(clang libclang-rt-dev)
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

BUILD_DIR="${XAMO_BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXAMO_TESTS=ON "$@" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
