#!/bin/sh
# CPU use of `kvcd play` while it plays the demo disc: the CPU seconds spent on 30 seconds of the
# player's clock, as a share of one core in real time.
# With a sound card the run takes 30 s of wall time; without one (or with the null sink) the player
# runs on the virtual clock as fast as it can, and the same quotient is the work per second of audio.
# Usage: bench/play_cpu.sh [BUILD_DIR]   (default: build)
set -eu
build=${1:-build}
kvcd="$build/tools/kvcd/kvcd"
[ -x "$kvcd" ] || { echo "no $kvcd: build kvcd first" >&2; exit 1; }
out=$(mktemp)
/usr/bin/time -f "%U %S %e" -o "$out" "$kvcd" play --seconds 30 >/dev/null 2>&1
read -r user sys wall < "$out"
rm -f "$out"
awk -v u="$user" -v s="$sys" -v w="$wall" 'BEGIN {
  printf "kvcd play, 30 s of player time: user %.2f s, system %.2f s, wall %.2f s\n", u, s, w
  printf "CPU per second of playback: %.3f%% of one core\n", (u + s) / 30 * 100 }'
