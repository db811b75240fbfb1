#!/usr/bin/env bash
# The area selector under a real window manager (openbox on Xvfb), as people end it: Escape,
# Alt+F4, the window manager or another client closing its window, a hot key held as people
# hold it; a drag that reaches the screen's far corner; and a modal dialog open underneath.
# Usage: area_selector_e2e.sh /path/to/tavelo
set -euo pipefail

tavelo=$(realpath "$1")
source "$(dirname "$0")/desktop_session.sh" 800x600x24
start_window_manager
write_settings

export TAVELO="$tavelo" WORK="$work"
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
log=$WORK/tavelo.log
logged() { grep -qxF -- "$1" "$log"; }
count() { grep -cxF -- "$1" "$log" || true; }
selector() { xdotool search --onlyvisible --name "^Tavelo Area Selection\$"; }
editors() { count "[Bookmark] Using folder: $HOME/Pictures/Styled"; }
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# A picture with no repeats on the root window, so a capture a pixel off shows.
convert -size 800x600 -seed 3 plasma:fractal -depth 8 "$WORK/pattern.png"
display -window root "$WORK/pattern.png" || true

"$TAVELO" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "logged \"🗂 Watching Desktop folder for changes\"" "start-up"

# After the selector went away, another capture runs: the selector comes up again, and Escape
# ends it.
next_capture_runs() {
    wait_for "! selector" "the selector to go after $1"
    timeout 10 "$TAVELO" capture area 2>"$WORK/next.err" || fail "after $1 the next capture was refused: $(cat "$WORK/next.err")"
    wait_for selector "the selector of the capture after $1"
    xdotool key Escape
    wait_for "! selector" "Escape to end the capture after $1"
}

# A hot key held as people press it (0.4 s), then pressed again: the selector comes up each
# time, although its keyboard grab took the first release.
xdotool keydown ctrl+shift+8
sleep 0.4
xdotool keyup ctrl+shift+8
wait_for selector "the selector after a held ctrl+shift+8"
xdotool key Escape
wait_for "! selector" "the selector to close on Escape"
xdotool key ctrl+shift+8
wait_for selector "the selector at the press after a held one"
xdotool key Escape
next_capture_runs Escape

# Alt+F4, the key a window manager closes windows with, through the real server.
"$TAVELO" capture area
wait_for selector "the selector for Alt+F4"
xdotool key alt+F4
next_capture_runs Alt+F4

# Another client unmapping the selector, or destroying its window outright.
for how in "xdotool windowunmap \$(selector)" "xdotool windowclose \$(selector)"; do
    "$TAVELO" capture area
    wait_for selector "the selector for $how"
    eval "$how"
    next_capture_runs "$how"
done
# Asked to close it (_NET_CLOSE_WINDOW), the window manager leaves it be: on X11 the selector is
# outside its hands. Then it is still there and answers; either way nothing is left waiting.
"$TAVELO" capture area
wait_for selector "the selector for wmctrl -c"
wmctrl -c "Tavelo Area Selection" || true
sleep 0.5
if selector >/dev/null; then xdotool key Escape; fi
next_capture_runs "wmctrl -c"

# Reading the text of a whole screen leaves the program answering: a D-Bus request made while
# the text is read is answered before the text is copied.
convert -size 800x600 xc:white -font DejaVu-Sans -pointsize 13 -fill black -annotate +8+16 \
    "$(for i in $(seq 38); do echo "Line $i of a screen full of words, read by Tavelo on this computer $i"; done)" \
    "$WORK/text.png"
display -window root "$WORK/text.png" || true
# The home window (there is no tray here) goes first, so the screen is all text.
wmctrl -c "Tavelo Home"
wait_for "! xdotool search --onlyvisible --name \"^Tavelo Home\$\"" "the home window to close"
"$TAVELO" capture text
wait_for selector "the selector of capture text"
homes=$(count "🏠 Home window opened")
xdotool mousemove 0 0 mousedown 1 mousemove 400 300 mousemove 799 599 mouseup 1 key Return
wait_for "! selector" "the selector to take the whole screen"
dbus-send --session --print-reply --dest=dev.tavelo.Tavelo /dev/tavelo/Tavelo dev.tavelo.Tavelo.ShowHome >/dev/null
wait_for "logged \"✅ Text of the area copied to clipboard\"" "the text of the screen"
home_line=$(grep -nxF "🏠 Home window opened" "$log" | tail -n1 | cut -d: -f1)
text_line=$(grep -nxF "✅ Text of the area copied to clipboard" "$log" | cut -d: -f1)
[ "$(count "🏠 Home window opened")" -gt "$homes" ] && [ "$home_line" -lt "$text_line" ] ||
    fail "the request made while the text was read waited for the reading"
xclip -selection clipboard -o | grep -q "Line 1 of a screen" || fail "the copied text: $(xclip -selection clipboard -o | head -2)"
display -window root "$WORK/pattern.png" || true
kill -0 "$pid" || fail "the program ended"
kill "$pid"
wait "$pid" || true

# A question open in the editor (close with unsaved marks) does not block the selector either.
convert -size 400x300 xc:"#20c060" "$WORK/green.png"
: >"$log"
"$TAVELO" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "logged \"🗂 Watching Desktop folder for changes\"" "start-up for the close question"
"$TAVELO" edit "$WORK/green.png" || fail "tavelo edit exited with $?"
wait_for editor_window "the editor of green.png"
xdotool windowfocus --sync "$(editor_window)"
sleep 0.5
import -window root "$WORK/screen.png"
read -r gw gh gx gy <<<"$(colour_box "$WORK/screen.png" "#20c060")"
[ "$gw" -gt 100 ] || fail "the picture is not on the screen ($gw x $gh)"
# An arrow (key A) across the picture: a mark not saved yet.
xdotool key a mousemove $((gx + gw / 5)) $((gy + gh / 2)) mousedown 1
for i in 1 2 3 4 5 6; do
    xdotool mousemove $((gx + gw / 5 + gw * i / 10)) $((gy + gh / 2 - gh * i / 20))
    sleep 0.03
done
xdotool mouseup 1
sleep 0.3
question() { xdotool search --onlyvisible --name "^Unsaved Changes\$" | head -n1; }
xdotool key ctrl+w
wait_for question "the close question"
xdotool key ctrl+shift+8
wait_for selector "the selector over the close question"
xdotool key Escape
wait_for "! selector" "the selector over the close question to answer Escape"
question >/dev/null || fail "the close question went away"
xdotool windowfocus --sync "$(question)"
xdotool key Escape
wait_for "! question" "the close question to go on Cancel"
kill "$pid"
wait "$pid" || true

# A drag to the far corner takes the last row and column in: the pointer stops on the last pixel.
"$TAVELO" capture area --raw >"$WORK/corner.png" 2>"$WORK/corner.err" &
capture=$!
wait_for selector "the selector of capture area --raw"
xdotool mousemove 700 500 mousedown 1 mousemove 750 550 mousemove 799 599 mouseup 1 key Return
wait "$capture" || fail "capture area --raw exited with $?: $(cat "$WORK/corner.err")"
[ "$(identify -format %wx%h "$WORK/corner.png")" = 100x100 ] ||
    fail "the drag to the corner took $(identify -format %wx%h "$WORK/corner.png"), not 100x100"
convert "$WORK/pattern.png" -crop 100x100+700+500 +repage "$WORK/corner-expected.png"
[ "$(differing "$WORK/corner.png" "$WORK/corner-expected.png")" = 0 ] ||
    fail "the corner capture differs from the screen in $(differing "$WORK/corner.png" "$WORK/corner-expected.png") pixels"

# The first run asks for a save folder in a modal dialog. The selector, called up over it, still
# takes the drag and Enter; the dialog is answered afterwards.
write_settings
sed -i "/saveFolderBookmark/d" "$XDG_CONFIG_HOME/Tavelo/Tavelo.conf"
: >"$log"
"$TAVELO" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
chooser() { xdotool search --onlyvisible --name "^Choose a folder to save screenshots\$" | head -n1; }
wait_for chooser "the folder chooser of the first run"
xdotool key ctrl+shift+8
wait_for selector "the selector over the folder chooser"
xdotool mousemove 100 100 mousedown 1 mousemove 200 150 mousemove 300 200 mouseup 1 key Return
wait_for "! selector" "the selector over the folder chooser to take the selection"
wait_for editor_window "the editor of the selection made over the folder chooser"
chooser >/dev/null || fail "the folder chooser went away"
kill "$pid"
wait "$pid" || true

# A clipboard capture of a screen that cannot be read (no reading in process, no capture tool on
# the path) says so instead of copying nothing in silence.
write_settings
: >"$log"
mkdir -p "$WORK/empty-path"
PATH=$WORK/empty-path TAVELO_SCREEN_READER=none "$TAVELO" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "logged \"🗂 Watching Desktop folder for changes\"" "start-up without a capture tool"
xdotool key ctrl+shift+7
wait_for "logged \"❌ No screenshot taken: the screen could not be read, and no capture tool is installed\"" \
    "the line that says the clipboard capture took nothing"
kill "$pid"
wait "$pid" || true
echo "area selector end to end: ok"
'
