#!/bin/sh
# The player window under a private Xvfb: how soon it is on screen, its CPU use idle (no disc) and
# playing (the demo disc), and its resident memory; Debian's audacious beside it as a yardstick
# when it is installed (apt-get install audacious; it is not one of the project's packages).
# Targets: on screen < 81 ms warm, idle <= 0.1 % of a core, playing <= 1 %, < 35 MB resident.
# Without a sound card kvcdplay plays to the null sink, paced by its own 100 ms timer; audacious
# then cannot play at all, so its playing figures are left out.
# Usage: bench/kvcdplay_window.sh [BUILD_DIR]   (BENCH_SECONDS, default 30: length of each CPU run)
set -eu
build=${1:-build}
seconds=${BENCH_SECONDS:-30}
kvcdplay="$build/player/kvcdplay/kvcdplay"
[ -x "$kvcdplay" ] || { echo "no $kvcdplay: build kvcdplay first" >&2; exit 1; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/support/x_player_session.sh"
# A fresh user (own settings, database and runtime folders) without lookups, so the bench stays off
# the network, and without the start-up notices, as for a user who has read them: open, they would
# count their own windows into the player's idle figures.
fresh_user "$build/tools/kvcd/kvcd"
start_xvfb

now_ms() { date +%s%N | awk '{ printf "%.1f", $1 / 1e6 }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# CPU share of one core and resident memory of process $1 over $seconds seconds.
cpu_and_rss() {
  ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
  hz=$(getconf CLK_TCK)
  before=$(ticks "$1")
  sleep "$seconds"
  after=$(ticks "$1")
  rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$1/status")
  awk -v b="$before" -v a="$after" -v hz="$hz" -v s="$seconds" -v r="$rss" \
    'BEGIN { printf "%.3f %% of a core, %.1f MB resident", (a - b) / hz / s * 100, r / 1024 }'
}

# Milliseconds from launch until a window of class $2 is visible (polling the X server).
visible_by_polling() {
  start=$(now_ms)
  "$1" >"$work/polled.log" 2>&1 &
  app=$!
  tries=0
  until xdotool search --onlyvisible --classname "$2" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -lt 2000 ] || { echo "$2 never showed a window" >&2; break; }
    kill -0 "$app" 2>/dev/null && kill -0 "$xvfb" 2>/dev/null && continue
    echo "$2 ended before it showed a window (X server alive: $(kill -0 "$xvfb" 2>/dev/null && echo yes || echo no)):" >&2
    cat "$work/polled.log" >&2
    break
  done
  end=$(now_ms)
  kill "$app" 2>/dev/null; wait "$app" 2>/dev/null || true
  app=""
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f\n", b - a }'
}

echo "kvcdplay ($kvcdplay) on Xvfb $DISPLAY, $(nproc) cores"

# 1. On screen: the program reports its first paint (KVCD_REPORT_SHOWN) and quits; two warm-up runs.
for run in 1 2 3 4 5 6 7 8 9 10 11 12; do
  start=$(now_ms)
  shown=$(KVCD_REPORT_SHOWN=1 "$kvcdplay" 2>/dev/null | awk '/^shown at/ { print $3 }')
  [ "$run" -le 2 ] && continue
  awk -v s="$start" -v t="$shown" 'BEGIN { printf "%.1f\n", t * 1000 - s }'
done > "$work/shown"
echo "  first paint on screen (warm, median of 10): $(median < "$work/shown") ms, fastest $(sort -n "$work/shown" | head -n 1) ms"
echo "  (load average while measuring: $(cut -d ' ' -f 1-3 /proc/loadavg))"
for run in 1 2 3 4 5 6; do visible_by_polling "$kvcdplay" kvcdplay; done | tail -n 5 > "$work/polled"
echo "  window mapped, seen by polling xdotool (median of 5): $(median < "$work/polled") ms"

# 2. Idle: no drive and no demo disc, the panel shows "No audio disc".
KVCD_DEMO_DISC="$work/none.cue" "$kvcdplay" >/dev/null 2>&1 &
app=$!
sleep 3
echo "  idle, no disc, ${seconds} s: $(cpu_and_rss "$app")"
kill "$app"; wait "$app" 2>/dev/null || true; app=""

# 3. Playing the demo disc.
"$kvcdplay" >/dev/null 2>&1 &
app=$!
sleep 3
echo "  playing the demo disc, ${seconds} s: $(cpu_and_rss "$app")"
kill "$app"; wait "$app" 2>/dev/null || true; app=""

# 4. The yardstick.
if command -v audacious >/dev/null; then
  version=$(audacious --version 2>/dev/null | head -n 1)
  for run in 1 2 3 4 5 6; do visible_by_polling audacious audacious; done | tail -n 5 > "$work/audacious"
  echo "$version: window mapped, seen by polling xdotool (median of 5): $(median < "$work/audacious") ms"
  audacious >/dev/null 2>&1 &
  app=$!
  sleep 3
  echo "  idle, ${seconds} s: $(cpu_and_rss "$app")"
  kill "$app"; wait "$app" 2>/dev/null || true; app=""
else
  echo "audacious is not installed: no comparison"
fi
