#!/bin/sh
# Writes the player's panel in its known states as PNG files under docs/screenshots/ (no disc,
# playing track 3 at 1:23 of 12 tracks, paused, muted, compact, full screen 1024x768, and the
# playing panel in three hues), painted offscreen with the committed skin. Look at them before
# committing.
# Usage: tools/screenshots.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target panel-screenshots >/dev/null
QT_QPA_PLATFORM=offscreen "$build/tools/screenshots/panel-screenshots" docs/screenshots
