#!/bin/sh
# kvcdplay on a real X server (a private Xvfb): the window appears where the placement rule puts it
# with the program's title, plays the demo disc (the title's time moves on), and the screen shows our
# panel as the offscreen rendering does (the metal of the panel matches the reference image pixel for
# pixel; the display is lit). Then Stop, Play and Next are clicked with the mouse: the display shows
# track 2 (its digit is the sheet's "2"). Leaves its screenshot in the build folder for people.
# Usage: kvcdplay_on_x.sh KVCDPLAY KVCD PANEL-SCREENSHOTS REFERENCE.png OUTPUT.png
set -eu
kvcdplay=$1 kvcd=$2 shots=$3 reference=$4 shot=$5
. "$(dirname "$0")/../support/x_player_session.sh"

fresh_user "$kvcd"  # no network; no notice over the panel

start_xvfb

start_player "$kvcdplay"
first=$(player_title)
sleep 2.5
second=$(player_title)
[ "$first" != "$second" ] || fail "the time in the title stood still: $first"
case "$second" in *"(01) - KV-CDPlayer") ;; *) fail "unexpected title: $second" ;; esac

# First run on 1024x768: the window is centred at (223, 298).
eval "$(xdotool search --onlyvisible --classname kvcdplay getwindowgeometry --shell %@ 2>/dev/null | head -n 5)"
[ "$X,$Y" = "223,298" ] || fail "the window is at $X,$Y, not at 223,298"

import -window root "$work/first.png"
convert "$work/first.png" -crop 577x171+223+298 +repage "$work/panel.png"
# Its metal (the keypad at the left and the buttons at the right, which no display part touches)
# matches the reference.
for area in 120x110+0+55 140x110+420+50; do
  convert "$work/panel.png" -crop "$area" +repage "$work/shown.png"
  convert "$reference" -crop "$area" +repage "$work/wanted.png"
  diff=$(compare -metric AE "$work/shown.png" "$work/wanted.png" null: 2>&1 || true)
  [ "$diff" = "0" ] || fail "the panel at $area differs from the reference in $diff pixels"
done
# The display is lit: its brightest green is far above the unlit glass.
lit=$(convert "$work/panel.png" -crop 280x50+134+60 -channel G -separate -format '%[fx:maxima]' info:)
awk -v g="$lit" 'BEGIN { exit !(g > 0.6) }' || fail "the display is dark (green maximum $lit)"

# Stop, Play, Next with the mouse, at the middle of each button (panel coordinates plus the window's).
click() { xdotool mousemove $((223 + $1)) $((298 + $2)) click 1; sleep 0.3; }
click 270 138  # Stop
click 154 138  # Play
click 389 138  # Next
sleep 0.5
case "$(player_title)" in *"(02) - KV-CDPlayer") ;; *) fail "after Next the title is: $(player_title)" ;; esac
import -window root "$shot"
# The track number on the display: one digit at (289, 62), the sheet's digit 2 (12 x 20 at (616, 2))
# in the display's colour (a new user's hue, 150).
convert "$shot" -crop 12x20+$((223 + 289))+$((298 + 62)) +repage "$work/track.png"
"$shots" --sprite 616 2 12 20 150 "$work/two.png" >/dev/null
diff=$(compare -metric AE "$work/track.png" "$work/two.png" null: 2>&1 || true)
[ "$diff" = "0" ] || fail "the display does not show track 2 ($diff pixels differ from the digit 2)"
echo "kvcdplay on X: \"$second\", then track 2 after Stop, Play, Next; screenshot $shot"
