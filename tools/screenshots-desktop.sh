#!/bin/sh
# Writes the tray icon's menu (a disc playing, with the track list open; no disc and the player
# hidden) as PNG files under docs/screenshots/desktop/, painted offscreen. Look at them before
# committing.
# Usage: tools/screenshots-desktop.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target desktop-screenshots >/dev/null
QT_QPA_PLATFORM=offscreen "$build/tools/desktop_screenshots/desktop-screenshots" docs/screenshots/desktop
