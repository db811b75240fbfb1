#!/usr/bin/env bash
# Unsaved work end to end, under openbox on a real X server (Xvfb) at 1366 × 768 with a private
# D-Bus session: Esc steps back one level (ends typing, deselects) and asks before unsaved marks
# are lost, in a dialog the window manager keeps above the editor; Save there saves and closes.
# A second capture opens a second editor beside one with unsaved changes; one with nothing to
# lose makes way. An editor killed with SIGKILL leaves a private draft that the next start of the
# tray program offers and reopens with its mark.
# Usage: unsaved_work_e2e.sh /path/to/tavelo
set -euo pipefail

tavelo=$(realpath "$1")
source "$(dirname "$0")/desktop_session.sh" 1366x768x24
start_window_manager
export XDG_STATE_HOME=$HOME/.local/state
write_settings
# One colour nothing else in the editor has, so the screenshot is found on the screen.
convert -size 800x500 xc:'#20c060' "$work/picture.png"

export TAVELO="$tavelo" WORK="$work"
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
log=$WORK/tavelo.log
styled=$HOME/Pictures/Styled
drafts=$XDG_STATE_HOME/tavelo/drafts
saved() { ls "$styled" | grep -c "^Styled Screenshot .*\.png$" || true; }
question() { xdotool search --onlyvisible --name "^Unsaved Changes\$" | head -n1; }
editors() { xdotool search --onlyvisible --name "^Style Screenshot\$" | wc -l; }
# The box W H X Y that the screenshot colour covers on the screen.
green_box() {
    import -window root "$WORK/screen.png"
    colour_box "$WORK/screen.png" "#20c060"
}
# Draws an arrow across the middle of the screenshot with the arrow tool (key A).
draw_arrow() {
    local sw sh sx sy
    read -r sw sh sx sy <<<"$(green_box)"
    [ "$sw" -gt 100 ] || fail "the screenshot is not on the screen ($sw x $sh)"
    local ax=$((sx + sw / 5)) ay=$((sy + sh * 7 / 10)) bx=$((sx + sw * 3 / 5)) by=$((sy + sh * 3 / 10))
    xdotool key a
    xdotool mousemove "$ax" "$ay" mousedown 1
    for i in 1 2 3 4 5 6; do
        xdotool mousemove $((ax + (bx - ax) * i / 6)) $((ay + (by - ay) * i / 6))
        sleep 0.03
    done
    xdotool mouseup 1
    sleep 0.3
}
# Whether window $2 is stacked above window $1 (the stacking list runs bottom to top).
stacked_above() {
    local list
    list=$(xprop -root _NET_CLIENT_LIST_STACKING | sed "s/.*# //; s/,//g")
    local below=-1 above=-1 i=0
    for w in $list; do
        [ $((w)) -eq $(($1)) ] && below=$i
        [ $((w)) -eq $(($2)) ] && above=$i
        i=$((i + 1))
    done
    [ "$below" -ge 0 ] && [ "$above" -gt "$below" ]
}
no_question_for() {
    sleep "$1"
    [ -z "$(question)" ]
}

# --- Esc steps back one level at a time, and asks before the marks are lost. ---
"$TAVELO" edit "$WORK/picture.png" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "editor_window" "the editor window"
window=$(editor_window)
xdotool windowfocus --sync "$window"
sleep 0.5
read -r sw sh sx sy <<<"$(green_box)"
# A text: T, a click on the picture, two lines typed. Esc ends the typing and nothing more.
xdotool key t
xdotool mousemove $((sx + sw / 4)) $((sy + sh / 4)) click 1
sleep 0.3
xdotool type --delay 20 "Hi"
xdotool key Escape
no_question_for 1 || fail "Esc while typing did more than end the typing"
kill -0 "$pid" || fail "Esc while typing closed the editor"
draw_arrow
ls "$drafts"/*.tavelo >/dev/null 2>&1 || wait_for "ls \"$drafts\"/*.tavelo" "the draft of the unsaved marks"
# The arrow is selected: the next Esc deselects it, the one after asks.
xdotool key Escape
no_question_for 1 || fail "the first Esc after drawing asked instead of deselecting"
xdotool key Escape
wait_for "question" "the close question after the second Esc"
dialog=$(question)
stacked_above "$window" "$dialog" || fail "the question is not above the editor: $(xprop -root _NET_CLIENT_LIST_STACKING)"
import -window root "$WORK/question.png"
# Esc in the question cancels: the editor stays with its marks.
xdotool key Escape
wait_for "[ -z \"\$(question)\" ]" "the question to go"
sleep 0.3
kill -0 "$pid" || fail "cancelling the question closed the editor"
grep -qF "The editor stays open with its changes" "$log" || fail "no stay-open line"
ls "$drafts"/*.tavelo >/dev/null || fail "the draft went while the work is unsaved"

# Ctrl+W asks as well; Save (the default) saves the styled image and then closes.
xdotool windowfocus --sync "$window"
xdotool key ctrl+w
wait_for "question" "the close question after ctrl+w"
xdotool windowfocus --sync "$(question)"
xdotool key Return
wait_for "[ \$(saved) -eq 1 ]" "the styled image saved from the question"
wait_for "! kill -0 $pid" "the editor to close after the save"
[ -z "$(ls "$drafts" | grep "\.tavelo$" || true)" ] || fail "the draft stayed after a clean close: $(ls "$drafts")"

# An untouched editor closes on the first Esc, asking nothing.
"$TAVELO" edit "$WORK/picture.png" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "editor_window" "the untouched editor"
xdotool windowfocus --sync "$(editor_window)"
sleep 0.3
xdotool key Escape
wait_for "! kill -0 $pid" "the untouched editor to close on Esc"

# --- A second capture keeps the first editor with its unsaved arrow. ---
"$TAVELO" >"$log" 2>"$WORK/tavelo.err" &
tray=$!
wait_for "grep -q \"listening for screenshot events\" \"$log\"" "the tray program"
"$TAVELO" capture edit || fail "tavelo capture edit exited with $?"
wait_for "[ \$(editors) -eq 1 ]" "the first captured editor"
first=$(editor_window)
xdotool windowfocus --sync "$first"
sleep 0.5
# The capture shows the desktop, not the green picture: draw on the editor where it is.
eval "$(xdotool getwindowgeometry --shell "$first")"
ax=$((X + WIDTH / 5)); ay=$((Y + HEIGHT / 3))
xdotool key a mousemove "$ax" "$ay" mousedown 1 mousemove $((ax + 60)) $((ay + 40)) mousemove $((ax + 120)) $((ay + 80)) mouseup 1
sleep 0.5
"$TAVELO" capture edit || fail "the second tavelo capture edit exited with $?"
wait_for "[ \$(editors) -eq 2 ]" "a second editor beside the first"
grep -qF "New editor opened beside 1 editor with unsaved changes" "$log" || fail "no beside line"
xdotool search --onlyvisible --name "^Style Screenshot\$" | grep -qx "$first" || fail "the first editor is gone"
second=$(xdotool search --onlyvisible --name "^Style Screenshot\$" | grep -vx "$first" | head -n1)
eval "$(xdotool getwindowgeometry --shell "$first" | sed "s/^/FIRST_/")"
eval "$(xdotool getwindowgeometry --shell "$second" | sed "s/^/SECOND_/")"
[ "$SECOND_X" -gt "$FIRST_X" ] && [ "$SECOND_Y" -gt "$FIRST_Y" ] ||
    fail "the second editor covers the first ($FIRST_X,$FIRST_Y and $SECOND_X,$SECOND_Y)"
import -window root "$WORK/two-editors.png"
# The second has nothing to lose: the next capture takes its place.
"$TAVELO" capture edit || fail "the third tavelo capture edit exited with $?"
sleep 2
[ "$(editors)" -eq 2 ] || fail "$(editors) editors after a capture beside a clean one"
xdotool search --onlyvisible --name "^Style Screenshot\$" | grep -qx "$first" || fail "the first editor went"
kill "$tray"
wait "$tray" 2>/dev/null || true

# --- Drafts: a killed editor leaves a private one, the next start offers and reopens it. ---
rm -f "$drafts"/*.tavelo
"$TAVELO" edit "$WORK/picture.png" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "editor_window" "the editor to be killed"
xdotool windowfocus --sync "$(editor_window)"
sleep 0.5
draw_arrow
wait_for "ls \"$drafts\"/*.tavelo" "the draft"
draft=$(ls "$drafts"/*.tavelo)
[ "$(stat -c %a "$draft")" = 600 ] || fail "the draft is readable by others: $(stat -c %a "$draft")"
[ "$(stat -c %a "$drafts")" = 700 ] || fail "the draft folder is open to others"
[ "$(stat -c %a "$XDG_STATE_HOME/tavelo")" = 700 ] || fail "the state folder is open to others"
grep -q "\"kind\": \"arrow\"" "$draft" || fail "the draft holds no arrow"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
"$TAVELO" >"$log" 2>"$WORK/tavelo.err" &
tray=$!
wait_for "xdotool search --onlyvisible --name \"^Reopen Unsaved Screenshots\$\"" "the offer to reopen the draft"
import -window root "$WORK/reopen.png"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^Reopen Unsaved Screenshots\$" | head -n1)"
xdotool key Return
wait_for "[ \$(editors) -eq 1 ]" "the reopened editor"
# The reopened work is on disk all the while, never taken for saved and removed meanwhile.
for _ in $(seq 20); do
    [ -e "$draft" ] || fail "the draft went while its reopened editor is open"
    sleep 0.1
done
grep -qF "Reopened draft $draft with 1 marks" "$log" || fail "the draft did not reopen with its arrow"
# Still unsaved: closing asks, and the draft stays meanwhile.
xdotool windowfocus --sync "$(editor_window)"
xdotool key ctrl+w
wait_for "question" "the close question for the reopened draft"
xdotool key Escape
[ -e "$draft" ] || fail "the draft went while its editor is open"
kill "$tray"
wait "$tray" 2>/dev/null || true
echo "unsaved work end to end: ok"
'
