#!/usr/bin/env bash
# Saves a picture of the help window (rendered offscreen, without the title bar; the
# caption is printed) to check its Japanese texts and layout.
# usage: tools/screenshot-help.sh [OUT.png] [BUILD_DIR]   (defaults: help.png, build)
# The build folder must be configured with XAMO_GUI=ON.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-help.png}")"
build="$(realpath "${2:-$root/build}")"
cmake --build "$build" --target xamo_help_screenshot >/dev/null
QT_QPA_PLATFORM=offscreen "$build/xamo_help_screenshot" "$out"
echo "saved $out"
