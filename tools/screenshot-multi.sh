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
cmake --build "$build" --target xamo_multi_screenshot >/dev/null
QT_QPA_PLATFORM=offscreen "$build/xamo_multi_screenshot" "$out"
