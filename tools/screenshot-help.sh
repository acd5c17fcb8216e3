#!/usr/bin/env bash
# Saves a picture of the help window (rendered offscreen, without the title bar; the
# caption is printed) to check its Japanese texts and layout.
# usage: tools/screenshot-help.sh [OUT.png] [BUILD_DIR]   (defaults: help.png, build)
# The build folder must hold libxamo_qt.a and libxamo_core.a (configured with XAMO_GUI=ON).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-help.png}")"
build="$(realpath "${2:-$root/build}")"
cmake --build "$build" --target xamo_qt >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -fPIC -I"$root/src" "$root/tools/HelpScreenshot.cpp" -o "$work/help-screenshot" \
  "$build/libxamo_qt.a" "$build/libxamo_core.a" \
  $(pkg-config --cflags --libs Qt6Widgets libpcre2-16)
QT_QPA_PLATFORM=offscreen "$work/help-screenshot" "$out"
echo "saved $out"
