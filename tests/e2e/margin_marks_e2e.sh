#!/usr/bin/env bash
# Marks on the margin end to end: `tavelo edit FILE` on a real X server (Xvfb) at 1366 × 768 with
# openbox and a private D-Bus session. An arrow is drawn with the mouse (xdotool) from the margin
# left of the screenshot onto it, and a step badge is put on the margin above it; Ctrl+S saves
# the styled PNG, which must show the arrow whole (its tail on the margin, its shaft and head on
# the screenshot) and the badge on the margin, where the mouse put them.
# Usage: margin_marks_e2e.sh /path/to/tavelo
set -euo pipefail

tavelo=$(realpath "$1")
source "$(dirname "$0")/desktop_session.sh" 1366x768x24
start_window_manager
write_settings
# One colour nothing else in the editor has, so the screenshot is found on the screen and in the file.
convert -size 800x500 xc:'#20c060' "$work/picture.png"

export TAVELO="$tavelo" WORK="$work"
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
log=$WORK/tavelo.log
styled=$HOME/Pictures/Styled
# The box W H X Y that the screenshot colour covers in a picture.
green_box() { colour_box "$1" "#20c060"; }
# Whether the 7 × 7 pixels around $2,$3 hold the red of the marks (#FF3B30; red well above green
# and blue, which no background colour here has): a thin line drawn small is blended, and a point
# taken from the screen lands within a few pixels in the file.
red_near() {
    local most
    most=$(convert "$1" -crop "7x7+$(($2 - 3))+$(($3 - 3))" +repage -alpha off -fx "min(r-g,r-b)" \
        -format "%[fx:int(255*maxima)]" info:)
    [ "$most" -gt 60 ]
}

"$TAVELO" edit "$WORK/picture.png" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "editor_window" "the editor window"
window=$(editor_window)
xdotool windowactivate --sync "$window"
sleep 0.5
import -window root "$WORK/screen.png"
read -r sw sh sx sy <<<"$(green_box "$WORK/screen.png")"
[ "$sw" -gt 100 ] || fail "the screenshot is not on the screen ($sw x $sh)"

# The arrow: from halfway across the left margin (a seventh of the screenshot wide by default)
# to 40 % into the screenshot, at half its height.
xdotool key a
ax=$((sx - sw / 14)); ay=$((sy + sh / 2))
bx=$((sx + sw * 40 / 100)); by=$ay
xdotool mousemove "$ax" "$ay" mousedown 1
for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((ax + (bx - ax) * i / 8)) "$ay"
    sleep 0.03
done
xdotool mouseup 1
# The badge: halfway up the margin above the screenshot, a quarter along.
xdotool key n
kx=$((sx + sw / 4)); ky=$((sy - sh / 14))
xdotool mousemove "$kx" "$ky" click 1
sleep 0.3
import -window root "$WORK/drawn.png"
cp "$WORK/drawn.png" "${KEEP_SHOTS:-/nonexistent}/" 2>/dev/null || true
red_near "$WORK/drawn.png" $((ax + 3)) "$ay" || fail "the preview shows no arrow tail on the margin"

xdotool key ctrl+s
wait_for "ls \"$styled\"/*.png" "the saved picture"
sleep 0.5
file=$(ls "$styled"/*.png | head -n1)
read -r fw fh fx fy <<<"$(green_box "$file")"
[ "$fw" -eq 800 ] || fail "the saved screenshot is $fw wide"
# Screen pixels to the file: the screenshot is 800 pixels wide there, sw on the screen.
to_file_x() { echo $((fx + ($1 - sx) * 800 / sw)); }
to_file_y() { echo $((fy + ($1 - sy) * 500 / sh)); }
tail_x=$(to_file_x $((ax + 3))); mid_y=$(to_file_y "$ay")
[ "$tail_x" -lt "$fx" ] || fail "the tail is not left of the screenshot in the file"
red_near "$file" "$tail_x" "$mid_y" || fail "no arrow tail on the margin at $tail_x,$mid_y"
red_near "$file" $((fx - 3)) "$mid_y" || fail "the arrow is cut at the screenshot edge"
red_near "$file" $((fx + 100)) "$mid_y" || fail "no arrow shaft on the screenshot"
head_x=$(to_file_x "$bx")
red_near "$file" $((head_x - 8)) "$mid_y" || fail "no arrow head at $head_x"
! red_near "$file" $((head_x + 40)) "$mid_y" || fail "red past the arrow head"
badge_x=$(to_file_x "$kx"); badge_y=$(to_file_y "$ky")
[ "$badge_y" -lt "$fy" ] || fail "the badge is not above the screenshot in the file"
red_near "$file" $((badge_x + 10)) "$badge_y" || fail "no step badge on the margin at $badge_x,$badge_y"
! red_near "$file" $((fx - 60)) $((fy + 450)) || fail "red where nothing was drawn"
cp "$file" "${KEEP_SHOTS:-/nonexistent}/" 2>/dev/null || true
kill "$pid" 2>/dev/null || true
echo "margin marks end to end: ok"
'
