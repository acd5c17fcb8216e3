#!/usr/bin/env bash
# Configures a console-only build of the program with WORK_DIR/prefix as its install prefix,
# builds it and installs it there, for the tests of the installed program. The build folder
# is kept, so that a second run only rebuilds what changed.
# usage: prefix_build.sh SOURCE_DIR WORK_DIR CXX_COMPILER
set -euo pipefail
source=$1 work=$2 compiler=$3

mkdir -p "$work"
log=$work/log
{
  cmake -S "$source" -B "$work/build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$compiler" \
    -DXAMO_GUI=OFF -DXAMO_TESTS=OFF -DCMAKE_INSTALL_PREFIX="$work/prefix" &&
    cmake --build "$work/build" --target xamo -j2 &&
    rm -rf "$work/prefix" &&
    cmake --install "$work/build"
} >"$log" 2>&1 || {
  cat "$log" >&2
  exit 1
}
