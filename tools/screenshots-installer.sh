#!/bin/sh
# Writes every page and dialog of the installer window, in the skinned and the plain layout, as
# PNG files under docs/screenshots/installer/ (painted offscreen over the real payload, installed
# into a scratch folder). Look at them before committing.
# Usage: tools/screenshots-installer.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target kvcd-installer-screenshots >/dev/null
QT_QPA_PLATFORM=offscreen "$build/tools/installer_screenshots/kvcd-installer-screenshots" docs/screenshots/installer
# And the success page on a real X server (xvfb), as the installer's own test takes it.
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null; then
  cmake --build "$build" --target kvcd-install >/dev/null
  xvfb-run -a -s "-screen 0 1024x768x24" tests/install_ui/installer_on_x11.sh "$build/install/programs/kvcd-install" \
    docs/screenshots/installer/x11-success.png
fi
