#!/bin/sh
# kvcd-install on a real X server (run under xvfb-run): the licence and the information answered
# with the keyboard, INSTALL with Enter, the success page photographed, FINISH clicked with the
# mouse; then the installed program must have started, and the installed uninstaller removes all
# it installed (the player's own disc database, written beside it, stays).
# Usage: installer_on_x11.sh KVCD-INSTALL SCREENSHOT.png
set -eu
installer=$1
shot=$2
work=$(mktemp -d)
installer_pid=
cleanup() {
  [ -n "$installer_pid" ] && kill "$installer_pid" 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
target="$work/Programs/KV-CDPlayer 2.5"

fail() { echo "FAIL: $*" >&2; cat "$work/out" >&2 2>/dev/null || true; exit 1; }

# Waits for a visible window named $1 and gives it the keyboard; prints its id.
window() {
  i=0
  while [ $i -lt 200 ]; do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
      echo "$id"
      return 0
    fi
    sleep 0.1
    i=$((i + 1))
  done
  fail "no window \"$1\""
}

"$installer" --target "$target" >"$work/out" 2>&1 &
installer_pid=$!

window "CORVANE Software User License Agreement" >/dev/null
sleep 0.3
xdotool key Return
window "Additional information" >/dev/null
sleep 0.3
xdotool key Return
main=$(window "Corvane Installation")
sleep 0.3
xdotool key Return

# The uninstaller's settings are the last thing registration writes.
i=0
while [ ! -f "$target/UnInstall.ini" ]; do
  [ $i -lt 300 ] || fail "the installation did not end"
  kill -0 "$installer_pid" 2>/dev/null || fail "the installer ended early"
  sleep 0.1
  i=$((i + 1))
done
sleep 0.5
import -window root "$shot"

# FINISH: the drawn button at (329,223), 141 x 46, in the window.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --sync $((X + 329 + 70)) $((Y + 223 + 23)) click 1
i=0
while kill -0 "$installer_pid" 2>/dev/null; do
  [ $i -lt 100 ] || fail "FINISH did not close the installer"
  sleep 0.1
  i=$((i + 1))
done
wait "$installer_pid" || fail "the installer reported a failure"
installer_pid=

# The installed player started, showed its window and kept running.
pid=
i=0
while [ $i -lt 200 ] && [ -z "$pid" ]; do
  pid=$(pgrep -f "^$target/kvcdplay" | head -n 1 || true)
  [ -n "$pid" ] || sleep 0.1
  i=$((i + 1))
done
[ -n "$pid" ] || fail "FINISH did not start $target/kvcdplay"
i=0
until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
  kill -0 "$pid" 2>/dev/null || fail "the started player ended before it showed its window"
  [ $i -lt 300 ] || fail "the started player showed no window"
  sleep 0.1
  i=$((i + 1))
done
kill "$pid"
# The uninstaller comes after the player has written what it writes at its end.
i=0
while kill -0 "$pid" 2>/dev/null; do
  [ $i -lt 100 ] || fail "the player did not end on SIGTERM"
  sleep 0.1
  i=$((i + 1))
done

[ -f "$XDG_DATA_HOME/applications/Corvane Software/Corvane KV-CDPlayer 2.5.desktop" ] || fail "no menu entry"
"$target/kvcd-uninstall" --yes >/dev/null || fail "the uninstaller failed"
# Only what the player wrote itself may stay: its disc database beside the program.
left=$(find "$work/Programs" -type f ! -name 'KVCDPlay.db[di]' 2>/dev/null || true)
[ -z "$left" ] || fail "the uninstaller left $left"
[ ! -e "$target/kvcdplay" ] && [ ! -e "$target/kvcd-uninstall" ] || fail "the uninstaller left its program files"
echo "installed, started, removed; screenshot $shot"
