#!/usr/bin/env bash
# The editor end to end: `tavelo edit FILE` on a real X server (Xvfb) with a private D-Bus
# session; Ctrl+S saves into the save folder, posts the notification and closes the window, or,
# with "closeOnSaveEnabled" false, keeps it open and shows the card.
# Usage: editor_e2e.sh /path/to/tavelo
set -euo pipefail

tavelo=$(realpath "$1")
source "$(dirname "$0")/desktop_session.sh" 1600x1000x24
# A light picture, so the dark confirmation card stands out in the middle of the window.
convert -size 800x500 xc:'#f2f2ee' "$work/picture.png"

export TAVELO="$tavelo" WORK="$work"
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
log=$WORK/tavelo.log
styled=$HOME/Pictures/Styled
saved() { ls "$styled" | grep -c "^Styled Screenshot [0-9-]* at [0-9.]*\( ([0-9]*)\)\?\.png$" || true; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# The mean brightness of the middle of the window, where the card shows.
middle_brightness() {
    import -window root "$WORK/screen.png"
    convert "$WORK/screen.png" -crop "60x60+$((X + WIDTH / 2 - 30))+$((Y + HEIGHT / 2 - 30))" \
        -colorspace Gray -format "%[fx:mean]" info:
}
card_shown() { awk -v b="$(middle_brightness)" "BEGIN { exit !(b < 0.4) }"; }
card_gone() { awk -v b="$(middle_brightness)" "BEGIN { exit !(b > 0.6) }"; }

# Everything said to the notification service, whether or not one runs. The monitor is in place
# once the bus has taken its name (NameLost), which it does on making it a monitor.
dbus-monitor --session "interface=org.freedesktop.Notifications" >"$WORK/notify.log" 2>&1 &
monitor=$!
wait_for "grep -q member=NameLost \"$WORK/notify.log\"" "the bus monitor"

# Default settings (800 × 500 with margins of a seventh and the 24-point inset room: 1077 × 691):
# Ctrl+S saves, notifies and closes the editor, which ends `tavelo edit`.
write_settings ""
"$TAVELO" edit "$WORK/picture.png" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "editor_window" "the editor window"
xdotool windowfocus --sync "$(editor_window)"
xdotool key ctrl+s
wait_for "[ \$(saved) -eq 1 ]" "the styled file after ctrl+s"
wait_for "! kill -0 $pid" "the editor to close after the save"
wait "$pid" || fail "tavelo edit exited with $?"
file=$(ls "$styled"/Styled\ Screenshot\ *.png)
grep -qxF "✅ Successfully saved styled image to $file" "$log" || fail "no success line"
grep -qxF "Saved styled image to $file" "$log" || fail "no saved line"
identify -format "%w %h" "$file" | grep -qx "1077 691" || fail "not the full-size styled image: $(identify "$file")"
wait_for "grep -q \"Image Saved\" \"$WORK/notify.log\"" "the Image Saved notification on the bus"

# closeOnSaveEnabled false: the file is written, the window stays and shows the card.
write_settings "closeOnSaveEnabled=false"
"$TAVELO" edit "$WORK/picture.png" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "editor_window" "the second editor window"
window=$(editor_window)
xdotool windowfocus --sync "$window"
pressed=$(now_ms)
xdotool key ctrl+s
wait_for "[ \$(saved) -eq 2 ]" "the second styled file"
eval "$(xdotool getwindowgeometry --shell "$window")"
# The card fades in. A close would have come on the turn of the event loop after the save, well
# before the card is all there.
wait_for card_shown "the card in the middle of the editor"
kill -0 "$pid" || fail "the editor closed although closeOnSaveEnabled is false"
[ -n "$(editor_window)" ] || fail "the editor window is gone"
# Two seconds after it came the card goes again (Qt may fire a timer that long up to 5% early).
wait_for card_gone "the card to go"
[ $(($(now_ms) - pressed)) -ge 1900 ] || fail "the card went after $(($(now_ms) - pressed)) ms"
kill "$pid"
wait "$pid" 2>/dev/null || true
kill "$monitor" 2>/dev/null || true
echo "editor end to end: ok"
'
