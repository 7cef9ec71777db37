# Sourced by the scripts that run kvcdplay on a private X server. Gives them:
#   $work            a scratch folder, removed at the end
#   fail TEXT        ends the script with "FAIL: TEXT"
#   cleanup          at exit: every process named in $app, $xvfb and $helpers ends, $work goes
#   fresh_user KVCD [SETTING VALUE]...
#                    a user of our own (HOME, XDG folders, database folder) whose player makes no
#                    lookup and shows no start-up notice, then the extra "prefs" settings given
#   start_xvfb       a private Xvfb on the first free display; exports DISPLAY
#   window PATTERN   the id of a visible window whose name matches PATTERN ("" when none)
#   player_title     the title of the visible player window ("" when none)
#   start_player KVCDPLAY [TENTHS [WHY]]
#                    starts the player in the background ($app, its output in $work/out) and
#                    waits up to TENTHS tenths of a second (100) for its window, left in $player;
#                    else fails with WHY ("no player window") and what the program said
# shellcheck shell=sh
work=$(mktemp -d)
xvfb="" app="" helpers=""
cleanup() {
  status=$?
  for pid in $app $helpers $xvfb; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT INT TERM
fail() { echo "FAIL: $*" >&2; exit 1; }
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
player_title() {
  xdotool search --onlyvisible --classname kvcdplay getwindowname %@ 2>/dev/null | grep ' - KV-CDPlayer$' | head -n 1
}

start_player() {
  "$1" >"$work/out" 2>&1 &
  app=$!
  player=""
  for _ in $(seq "${2:-100}"); do player=$(window ' - KV-CDPlayer$'); [ -n "$player" ] && break; sleep 0.1; done
  [ -n "$player" ] || fail "${3:-no player window}; the program said: $(cat "$work/out")"
}

fresh_user() {
  kvcd_for_settings=$1
  shift
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
  export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/run" KVCD_DATA_DIR="$work/data"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  set -- CddbAutoConnect 0 ShowBienvenue 0 ShowWarning 0 "$@"
  while [ $# -ge 2 ]; do
    "$kvcd_for_settings" settings set prefs "$1" "$2" >/dev/null 2>&1 || fail "cannot set $1"
    shift 2
  done
}

start_xvfb() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$work/display")"
}
