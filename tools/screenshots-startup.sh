#!/bin/sh
# Writes the windows of the player's start (splash, welcome and tip of the day, the "Default CD
# Player" notice, the about box) as PNG files under docs/screenshots/startup/, painted offscreen.
# Look at them before committing.
# Usage: tools/screenshots-startup.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target startup-screenshots >/dev/null
QT_QPA_PLATFORM=offscreen "$build/tools/startup_screenshots/startup-screenshots" docs/screenshots/startup
