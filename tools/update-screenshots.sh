#!/bin/sh
# Writes the online update pages as PNG files under docs/screenshots/update/ ("Ready to Update"
# and "Downloading Update" in its states), painted offscreen. Look at them before committing.
# Usage: tools/update-screenshots.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target kvcd-update-screenshots >/dev/null
QT_QPA_PLATFORM=offscreen "$build/tools/update_screenshots/kvcd-update-screenshots" docs/screenshots/update
