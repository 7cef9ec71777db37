#!/bin/sh
# Takes pictures of the player window on a real X server (a private Xvfb, 1024x768, no window
# manager) playing the demo disc, for people: the normal window, a tooltip, the main menu with its
# Play Mode submenu, the track list, the compact window, full screen and the help. Writes them under
# docs/screenshots/window/. Look at them before committing.
# Usage: tools/screenshots-window.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target kvcdplay kvcd >/dev/null
out=docs/screenshots/window
mkdir -p "$out"
# A fresh user without lookups or start-up notices, on a private Xvfb.
. tests/support/x_player_session.sh
fresh_user "$build/tools/kvcd/kvcd"
start_xvfb
# A quiet desktop behind the window: the screen's black, reached from the picture's corner, is
# replaced by a gradient afterwards (the server has no root picture of its own).
convert -size 1024x768 gradient:'#56687a'-'#1f2830' "$work/desk.png"

start_player "$build/player/kvcdplay/kvcdplay"
sleep 4  # a few seconds into track 1: the title scrolls, the time runs

# The window stands at (223, 298); pictures keep a margin of desktop around it.
x=223 y=298
# shot NAME CROP [W H X Y]: the part CROP of the screen; the window at X,Y (W x H) keeps its own
# black pixels except in its rounded corners.
shot() {
  import -window root "$work/screen.png"
  if [ $# -gt 2 ]; then
    convert "$work/screen.png" -alpha set -fill none -fuzz 0 -draw "color 0,0 floodfill" \
      \( "$work/screen.png" -crop $(($3 - 16))x$4+$(($5 + 8))+$6 \) -geometry +$(($5 + 8))+$6 -composite \
      \( "$work/screen.png" -crop $3x$(($4 - 16))+$5+$(($6 + 8)) \) -geometry +$5+$(($6 + 8)) -composite \
      "$work/cut.png"
    convert "$work/desk.png" "$work/cut.png" -composite -alpha off -crop "$2" +repage "$out/$1.png"
  else
    convert "$work/screen.png" -crop "$2" +repage "$out/$1.png"
  fi
  echo "$out/$1.png"
}
at() { xdotool mousemove $((x + $1)) $((y + $2)); }

xdotool mousemove 1000 20
panel="577 171 $x $y"
shot normal 617x211+$((x - 20))+$((y - 20)) $panel

at 154 138; sleep 0.1; at 155 139; sleep 2
shot tooltip 617x240+$((x - 20))+$((y - 20)) $panel

at 300 160; xdotool click 3; sleep 0.5
# The main menu opens at the pointer; its Play Mode submenu beside it.
xdotool mousemove_relative -- 40 192; sleep 1.2
shot main-menu 820x500+$((x - 20))+$((y - 20)) $panel
xdotool key Escape key Escape; sleep 0.4

at 98 140; xdotool click 1; sleep 0.8
shot track-list 617x300+$((x - 20))+$((y - 20)) $panel
xdotool key Escape; sleep 0.4

xdotool mousemove 1000 20 key Tab; sleep 1
shot compact 350x74+$((1024 - 311 - 20))+$((768 - 59 - 20)) 310 34 $((1024 - 311)) $((768 - 59))

xdotool key Tab key F8; sleep 1.5
xdotool mousemove 1000 20
shot full-screen 1024x768+0+0
xdotool key Escape; sleep 1

# The help, on its own window (placed by nobody: at the screen's corner).
xdotool key F1; sleep 1.5
shot help 640x560+0+0
