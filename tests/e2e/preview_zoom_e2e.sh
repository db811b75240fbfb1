#!/usr/bin/env bash
# Preview zoom end to end: `tavelo edit FILE` on a real X server (Xvfb) at 1366 × 768 with
# openbox and a private D-Bus session, a 1600 × 1000 picture with a 20 × 20 blue square in it.
# Ctrl+wheel over the square zooms around the pointer (the square stays under it and grows by a
# quarter per notch); Ctrl+0 fits again; Ctrl+1 shows it at 100 %, the square 20 × 20 screen
# pixels; Ctrl+plus steps to 150 % and Ctrl+minus back; a middle-button drag moves it. There a redaction box dragged with the mouse (xdotool) from the square's first pixel
# to just past its last lands on exactly its 400 pixels in the saved picture: none of it left
# blue, nothing around it blackened.
# Usage: preview_zoom_e2e.sh /path/to/tavelo
set -euo pipefail

tavelo=$(realpath "$1")
source "$(dirname "$0")/desktop_session.sh" 1366x768x24
start_window_manager
write_settings
convert -size 1600x1000 xc:'#20c060' -fill '#2040ff' -draw 'rectangle 790,490 809,509' \
    "$work/picture.png"

export TAVELO="$tavelo" WORK="$work"
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
log=$WORK/tavelo.log
styled=$HOME/Pictures/Styled
# Picture $1 with colour $2 white and everything else black (through a colour no picture here
# has, so black itself can be looked for). Pixels within 10 % of the colour count as it: the
# preview smooths the edges of a scaled square, and a 7-pixel square must not lose one to them.
only() {
    convert "$1" -alpha off -fuzz 10% -fill "#010203" -opaque "$2" -fuzz 0 -fill black \
        +opaque "#010203" \
        -fill white -opaque "#010203" "$3"
}
# The box W H X Y that colour $2 covers in picture $1.
box_of() {
    only "$1" "$2" "$WORK/only.png"
    convert "$WORK/only.png" -format "%@" info: | tr "x+" "  "
}
# How many pixels of picture $1 are exactly colour $2.
count_of() {
    only "$1" "$2" "$WORK/only.png"
    convert "$WORK/only.png" -format "%[fx:int(mean*w*h+0.5)]" info:
}
screen() { import -window root "$WORK/$1.png"; }

"$TAVELO" edit "$WORK/picture.png" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "editor_window" "the editor window"
xdotool windowactivate --sync "$(editor_window)"
sleep 0.5
screen fitted
read -r qw qh qx qy <<<"$(box_of "$WORK/fitted.png" "#2040ff")"
[ "$qw" -ge 4 ] && [ "$qw" -le 14 ] || fail "the fitted square is $qw wide on the screen"

# Three notches of Ctrl+wheel with the pointer on the square: it stays there, grown. The fitted
# canvas sits above the middle (room for the drag tip), and a canvas grown about as tall as the
# view is kept from leaving more than a sliver empty below, which moves it up to some 8 pixels.
cx=$((qx + qw / 2)); cy=$((qy + qh / 2))
xdotool mousemove "$cx" "$cy"
xdotool keydown ctrl click 4 click 4 click 4 keyup ctrl
sleep 0.5
screen wheeled
read -r ww wh wx wy <<<"$(box_of "$WORK/wheeled.png" "#2040ff")"
grown=$((ww * 100 / qw))
[ "$grown" -ge 170 ] && [ "$grown" -le 240 ] || fail "three notches grew the square to $grown %"
mid_x=$((wx + ww / 2)); mid_y=$((wy + wh / 2))
[ "${mid_x#-}" ] && [ $(( (mid_x - cx) * (mid_x - cx) + (mid_y - cy) * (mid_y - cy) )) -le 64 ] ||
    fail "the square moved from under the pointer ($cx,$cy to $mid_x,$mid_y)"

xdotool key ctrl+0
sleep 0.5
screen refitted
[ "$(box_of "$WORK/refitted.png" "#2040ff")" = "$qw $qh $qx $qy" ] || fail "Ctrl+0 did not fit again"

xdotool key ctrl+1
sleep 0.5
screen actual
read -r aw ah ax ay <<<"$(box_of "$WORK/actual.png" "#2040ff")"
[ "$aw $ah" = "20 20" ] || fail "at 100 % the square is $aw x $ah on the screen"
# One step in (150 %) and back out, around the middle of the view.
xdotool key ctrl+plus
sleep 0.5
screen stepped
read -r pw ph px py <<<"$(box_of "$WORK/stepped.png" "#2040ff")"
[ "$pw $ph" = "30 30" ] || fail "Ctrl+plus made the square $pw x $ph, not 30 x 30"
xdotool key ctrl+minus
sleep 0.5
screen actual
read -r aw ah ax ay <<<"$(box_of "$WORK/actual.png" "#2040ff")"
[ "$aw $ah" = "20 20" ] || fail "Ctrl+minus made the square $aw x $ah, not 20 x 20"

# A drag with the middle button moves the picture with the pointer.
xdotool mousemove $((ax + 10)) $((ay + 10)) mousedown 2
for i in 1 2 3 4 5; do
    xdotool mousemove $((ax + 10 - 24 * i)) $((ay + 10 - 12 * i))
    sleep 0.03
done
xdotool mouseup 2
sleep 0.5
screen panned
read -r nw nh nx ny <<<"$(box_of "$WORK/panned.png" "#2040ff")"
[ "$((nx - ax)) $((ny - ay))" = "-120 -60" ] ||
    fail "the middle button moved the picture by $((nx - ax)),$((ny - ay)), not -120,-60"
ax=$nx; ay=$ny
# The redaction box tool, from the first pixel of the square to the one past its last.
xdotool key d
xdotool mousemove "$ax" "$ay" mousedown 1
for i in 1 2 3 4 5; do
    xdotool mousemove $((ax + 20 * i / 5)) $((ay + 20 * i / 5))
    sleep 0.03
done
xdotool mouseup 1
sleep 0.3
screen boxed
xdotool key ctrl+s
wait_for "ls \"$styled\"/*.png" "the saved picture"
sleep 0.5
file=$(ls "$styled"/*.png | head -n1)
blue=$(count_of "$file" "#2040ff")
black=$(count_of "$file" "#000000")
[ "$blue" -eq 0 ] || fail "$blue pixels of the square are left blue"
[ "$black" -eq 400 ] || fail "the box covers $black pixels, not the square'"'"'s 400"
read -r bw bh bx by <<<"$(box_of "$file" "#000000")"
read -r gw gh gx gy <<<"$(box_of "$file" "#20c060")"
[ "$((bx - gx)) $((by - gy)) $bw $bh" = "790 490 20 20" ] ||
    fail "the box is at $((bx - gx)),$((by - gy)) ($bw x $bh) on the screenshot"
cp "$WORK"/wheeled.png "$WORK"/actual.png "$WORK"/boxed.png "${KEEP_SHOTS:-/nonexistent}/" \
    2>/dev/null || true
kill "$pid" 2>/dev/null || true
echo "preview zoom end to end: ok"
'
