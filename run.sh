#!/usr/bin/env bash
# Builds the player and starts it: the player window (kvcdplay) when there is a display to show it
# on (DISPLAY or WAYLAND_DISPLAY), else the terminal player `kvcd play`. Either plays the first audio
# disc, else the bundled demo disc; arguments go to the player (a drive or a disc image).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/kvcd-ccache}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  cmake --build build -j "$(nproc)" --target kvcdplay
  exec build/player/kvcdplay/kvcdplay "$@"
fi
cmake --build build -j "$(nproc)" --target kvcd
exec build/tools/kvcd/kvcd play "$@"
