#!/usr/bin/env bash
# Annotation end to end: `tavelo edit FILE` on a real X server (Xvfb) with a private D-Bus
# session; the arrow tool (key A) and the step tool (key N) are used with the mouse through
# xdotool, Ctrl+Alt+S saves the project, Ctrl+S saves the styled PNG, which must show the red
# arrow and badge where the mouse drew them. The project then reopens with `tavelo edit
# FILE.tavelo` and saves the very same picture; a damaged project opens nothing.
# Usage: annotation_e2e.sh /path/to/tavelo
set -euo pipefail

tavelo=$(realpath "$1")
source "$(dirname "$0")/desktop_session.sh" 1600x1000x24
write_settings
# One colour nothing else in the editor has, so the screenshot is found on the screen and in the file.
convert -size 800x500 xc:'#20c060' "$work/picture.png"

export TAVELO="$tavelo" WORK="$work"
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
log=$WORK/tavelo.log
styled=$HOME/Pictures/Styled
# The box W H X Y that the screenshot colour covers in a picture.
green_box() { colour_box "$1" "#20c060"; }
# Red: the arrow and the badge (#FF3B30), over green.
is_red() {
    local rgb
    rgb=$(convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)]" info:)
    set -- $rgb
    [ "$1" -gt 200 ] && [ "$2" -lt 120 ]
}

"$TAVELO" edit "$WORK/picture.png" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "editor_window" "the editor window"
window=$(editor_window)
xdotool windowfocus --sync "$window"
sleep 0.5
import -window root "$WORK/screen.png"
read -r sw sh sx sy <<<"$(green_box "$WORK/screen.png")"
[ "$sw" -gt 100 ] || fail "the screenshot is not on the screen ($sw x $sh)"
# Points on the screenshot as fractions of it, on the screen and in the saved picture.
on_screen() { echo "$((sx + sw * $1 / 100)) $((sy + sh * $2 / 100))"; }

xdotool key a
read -r ax ay <<<"$(on_screen 20 70)"
read -r bx by <<<"$(on_screen 60 30)"
xdotool mousemove "$ax" "$ay" mousedown 1
for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((ax + (bx - ax) * i / 8)) $((ay + (by - ay) * i / 8))
    sleep 0.03
done
xdotool mouseup 1
xdotool key n
read -r cx cy <<<"$(on_screen 80 50)"
xdotool mousemove "$cx" "$cy" click 1
sleep 0.3

# The project, through the save dialog.
xdotool key ctrl+alt+s
wait_for "xdotool search --onlyvisible --name \"^Save Project\$\"" "the Save Project dialog"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 5 "$WORK/marked.tavelo"
xdotool key Return
wait_for "[ -s \"$WORK/marked.tavelo\" ]" "the project file"
grep -qF "Project saved to $WORK/marked.tavelo" "$log" || fail "no project line"

xdotool windowfocus --sync "$window"
xdotool key ctrl+s
wait_for "! kill -0 $pid" "the editor to close after the save"
file=$(ls "$styled"/Styled\ Screenshot\ *.png)
read -r fw fh fx fy <<<"$(green_box "$file")"
[ "$fw" -eq 800 ] || fail "the saved screenshot is $fw wide"
in_file() { echo "$((fx + 800 * $1 / 100)) $((fy + 500 * $2 / 100))"; }
read -r mx my <<<"$(in_file 40 50)"
is_red "$file" "$mx" "$my" || fail "no arrow halfway along its line at $mx,$my"
read -r hx hy <<<"$(in_file 60 30)"
is_red "$file" "$((hx - 6))" "$((hy + 6))" || fail "no arrow head at its end"
read -r kx ky <<<"$(in_file 80 50)"
is_red "$file" "$((kx + 12))" "$ky" || fail "no step badge at $kx,$ky"
read -r nx ny <<<"$(in_file 40 80)"
! is_red "$file" "$nx" "$ny" || fail "red where nothing was drawn"

# Reopened, the project saves the same picture.
mkdir -p "$WORK/first" && mv "$file" "$WORK/first/styled.png"
"$TAVELO" edit "$WORK/marked.tavelo" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "editor_window" "the editor window of the project"
xdotool windowfocus --sync "$(editor_window)"
xdotool key ctrl+s
wait_for "! kill -0 $pid" "the reopened editor to close after the save"
again=$(ls "$styled"/Styled\ Screenshot\ *.png)
differing=$(compare -metric AE "$WORK/first/styled.png" "$again" null: 2>&1 || true)
[ "$differing" = "0" ] || fail "the reopened project saved another picture ($differing pixels differ)"

# A damaged project: one line on stderr, status 1, no window.
head -c 300 "$WORK/marked.tavelo" >"$WORK/cut.tavelo"
if "$TAVELO" edit "$WORK/cut.tavelo" >"$log" 2>"$WORK/tavelo.err"; then
    fail "a damaged project opened"
fi
[ "$(wc -l <"$WORK/tavelo.err")" -eq 1 ] || fail "not one line: $(cat "$WORK/tavelo.err")"
grep -q "cut.tavelo" "$WORK/tavelo.err" || fail "the error does not name the file"
[ -z "$(editor_window)" ] || fail "a window opened for a damaged project"
echo "annotation end to end: ok"
'
