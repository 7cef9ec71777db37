#!/usr/bin/env bash
# Builds the player and starts it. Until the player window exists this is the terminal player:
# `kvcd play` on the first audio disc, else on the bundled demo disc; without either, `kvcd --help`.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/kvcd-ccache}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target kvcd
kvcd=build/tools/kvcd/kvcd
if "$kvcd" --help 2>/dev/null | grep -q '^  play'; then
  exec "$kvcd" play "$@"
fi
exec "$kvcd" --help
