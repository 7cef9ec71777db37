#!/bin/sh
# Writes the four pages of the disc properties sheet over a made-up disc as PNG files under
# docs/screenshots/properties/ (offscreen). Look at them before committing.
# Usage: tools/screenshots-properties.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target properties-screenshots >/dev/null
QT_QPA_PLATFORM=offscreen "$build/tools/properties_screenshots/properties-screenshots" docs/screenshots/properties
