#!/usr/bin/env bash
# Saves a picture of each page of the multi-file dialog (rendered offscreen, without the
# title bar; the caption is printed) to check its Japanese texts and layout.
# usage: tools/screenshot-multi.sh [OUT_PREFIX] [BUILD_DIR]   (defaults: multi, build)
# Writes OUT_PREFIX-1.png to OUT_PREFIX-4.png and OUT_PREFIX-menu.png (the context menu). The build folder must hold libxamo_qt.a and
# libxamo_core.a (configured with XAMO_GUI=ON).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-multi}")"
build="$(realpath "${2:-$root/build}")"
cmake --build "$build" --target xamo_qt >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -fPIC -I"$root/src" "$root/tools/MultiScreenshot.cpp" -o "$work/multi-screenshot" \
  "$build/libxamo_qt.a" "$build/libxamo_core.a" \
  $(pkg-config --cflags --libs Qt6Widgets libpcre2-16)
QT_QPA_PLATFORM=offscreen "$work/multi-screenshot" "$out"
