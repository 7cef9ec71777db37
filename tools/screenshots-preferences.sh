#!/bin/sh
# Writes the four pages of the preferences sheet and the colour chooser's pop-up as PNG files
# under docs/screenshots/preferences/, painted offscreen. Look at them before committing.
# Usage: tools/screenshots-preferences.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target kvcd-preferences-screenshots >/dev/null
QT_QPA_PLATFORM=offscreen "$build/tools/preferences_screenshots/kvcd-preferences-screenshots" docs/screenshots/preferences
