#!/usr/bin/env bash
# Keys, wheel and text end to end: `tavelo edit FILE` on a real X server (Xvfb) at 1366 × 768
# with openbox and a private D-Bus session, driven by xdotool.
# - Keys: after a click into the stroke-width box, Delete edits the box and leaves the rectangle;
#   a click on the rectangle gives the keys back, Delete removes it and Ctrl+Z brings it back;
#   Esc in the box gives the keys back too and leaves the editor open. The saved picture holds
#   the rectangle.
# - Wheel: turning the wheel all over the controls panel changes no setting: the saved picture
#   is the very one saved without it.
# - Text: a text typed as two lines with Enter (tool letters among them) and ended with
#   Ctrl+Enter shows as two lines in the saved picture.
# Usage: keys_e2e.sh /path/to/tavelo
set -euo pipefail

tavelo=$(realpath "$1")
source "$(dirname "$0")/desktop_session.sh" 1366x768x24
start_window_manager
write_settings
# One colour nothing else in the editor has, so the screenshot is found on the screen and in the
# file.
convert -size 800x500 xc:'#20c060' "$work/picture.png"

export TAVELO="$tavelo" WORK="$work"
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
log=$WORK/tavelo.log
styled=$HOME/Pictures/Styled
# The box W H X Y that the screenshot colour covers in a picture.
green_box() { colour_box "$1" "#20c060"; }
# How many pixels of the marks red (#FF3B30) lie in the box W H X Y of a picture.
red_pixels() {
    convert "$1" -alpha off -crop "$2x$3+$4+$5" +repage -fuzz 15% -fill black +opaque "#FF3B30" \
        -fill white -opaque "#FF3B30" -format "%[fx:int(mean*w*h+0.5)]" info:
}
# The runs of rows of the box W H X Y of a picture that hold red, as "first-last" lines.
red_row_runs() {
    convert "$1" -alpha off -crop "$2x$3+$4+$5" +repage -fuzz 15% -fill black +opaque "#FF3B30" \
        -fill white -opaque "#FF3B30" -filter box -resize "1x$3!" -depth 8 txt:- |
        awk -F"[,:() ]+" "NR > 1 { inked = \$4 > 0 }
            NR > 1 && inked && !run { run = 1; first = \$2 }
            NR > 1 && !inked && run { run = 0; print first \"-\" \$2 - 1 }
            END { if (run) print first \"-\" \$2 }"
}
open_editor() {
    "$TAVELO" edit "$WORK/picture.png" >"$log" 2>"$WORK/tavelo.err" &
    pid=$!
    wait_for "editor_window" "the editor window"
    window=$(editor_window)
    xdotool windowfocus --sync "$window"
    sleep 0.7
    import -window root "$WORK/screen.png"
    read -r sw sh sx sy <<<"$(green_box "$WORK/screen.png")"
    [ "$sw" -gt 100 ] || fail "the screenshot is not on the screen ($sw x $sh)"
}
# Points on the screenshot on the screen, as fractions of it.
on_screen() { echo "$((sx + sw * $1 / 100)) $((sy + sh * $2 / 100))"; }
save_and_wait() {
    xdotool key ctrl+s
    wait_for "! kill -0 $pid" "the editor to close after the save"
    saved=$(ls "$styled"/Styled\ Screenshot\ *.png)
    mkdir -p "$WORK/$1" && mv "$saved" "$WORK/$1/styled.png"
}
red_on_screen() {
    import -window root "$WORK/screen.png"
    red_pixels "$WORK/screen.png" "$sw" "$sh" "$sx" "$sy"
}

# --- Keys ---------------------------------------------------------------------------------
open_editor
xdotool key r
read -r ax ay <<<"$(on_screen 20 20)"
read -r bx by <<<"$(on_screen 60 70)"
xdotool mousemove "$ax" "$ay" mousedown 1
for i in 1 2 3 4 5 6; do
    xdotool mousemove $((ax + (bx - ax) * i / 6)) $((ay + (by - ay) * i / 6))
    sleep 0.03
done
xdotool mouseup 1
xdotool key v
sleep 0.3
drawn=$(red_on_screen)
[ "$drawn" -gt 200 ] || fail "no rectangle drawn ($drawn red pixels)"

# The stroke-width box lies just right of the colour well, the red swatch in the toolbar.
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root "$WORK/screen.png"
read -r ww wh wx wy <<<"$(convert "$WORK/screen.png" -alpha off -crop "${WIDTH}x60+${X}+${Y}" \
    +repage -fuzz 15% -fill black +opaque "#FF3B30" -fill white -opaque "#FF3B30" -trim \
    -format "%w %h %X %Y" info: | tr -d +)"
[ "$ww" -gt 10 ] && [ "$ww" -lt 60 ] || fail "no colour well in the toolbar ($ww x $wh)"
box_x=$((X + wx + ww + 30))
box_y=$((Y + wy + wh / 2))
xdotool mousemove "$box_x" "$box_y" click 1
sleep 0.3
xdotool key Delete
sleep 0.3
[ "$(red_on_screen)" -gt 200 ] || fail "Delete typed into the width box removed the rectangle"

# A click on the left edge of the rectangle selects it and gives the keys back.
read -r ex ey <<<"$(on_screen 20 45)"
xdotool mousemove "$ex" "$ey" click 1
sleep 0.3
xdotool key Delete
sleep 0.3
left=$(red_on_screen)
[ "$left" -lt 20 ] || fail "Delete after a click on the picture left the rectangle ($left red)"
xdotool key ctrl+z
sleep 0.3
[ "$(red_on_screen)" -gt 200 ] || fail "Ctrl+Z did not bring the rectangle back"

# Esc in the box gives the keys back (Delete then removes the selected rectangle, Ctrl+Z brings
# it back) and goes no further: the editor stays open.
xdotool mousemove "$ex" "$ey" click 1
xdotool mousemove "$box_x" "$box_y" click 1
sleep 0.2
xdotool key Escape
sleep 0.5
kill -0 "$pid" || fail "Esc in the width box closed the editor"
xdotool key Delete
sleep 0.3
[ "$(red_on_screen)" -lt 20 ] || fail "Delete after Esc in the width box left the rectangle"
xdotool key ctrl+z
sleep 0.3
save_and_wait keys
read -r fw fh fx fy <<<"$(green_box "$WORK/keys/styled.png")"
[ "$(red_pixels "$WORK/keys/styled.png" "$fw" "$fh" "$fx" "$fy")" -gt 200 ] ||
    fail "the saved picture has no rectangle"

# --- Wheel --------------------------------------------------------------------------------
open_editor
save_and_wait plain
open_editor
eval "$(xdotool getwindowgeometry --shell "$window")"
# The controls column: the right 400 pixels inside the 30 of padding, its scroll bar at the
# right edge. With the pointer resting on the column, the panel scrolls down to the end, so the
# controls pass under the pointer (as they do under a user scrolling through the panel); over the
# scroll bar it goes back up. A turn scrolls further than a control is tall: the pointer rests
# at several heights, so that none is skipped.
panel_left=$((X + WIDTH - 30 - 400))
for column in 70 150 250 340; do
    for row in 0 12 24 36 48; do
        xdotool mousemove $((panel_left + column)) $((Y + HEIGHT / 2 + row))
        xdotool click --repeat 25 --delay 15 5
        xdotool mousemove $((panel_left + 392)) $((Y + HEIGHT / 2))
        xdotool click --repeat 25 --delay 15 4
    done
done
# A number box that took the wheel would write its number once it lost the keys.
read -r px py <<<"$(on_screen 90 90)"
xdotool mousemove "$px" "$py" click 1
sleep 0.3
kill -0 "$pid" || fail "the editor closed while scrolling"
save_and_wait wheeled
read -r pw ph <<<"$(identify -format "%w %h" "$WORK/plain/styled.png")"
read -r qw qh <<<"$(identify -format "%w %h" "$WORK/wheeled/styled.png")"
[ "$pw x $ph" = "$qw x $qh" ] || fail "the wheel changed the picture: $pw x $ph became $qw x $qh"
differing=$(compare -metric AE "$WORK/plain/styled.png" "$WORK/wheeled/styled.png" null: 2>&1 ||
    true)
[ "$differing" = "0" ] || fail "the wheel changed the picture ($differing pixels differ)"

# --- Text ---------------------------------------------------------------------------------
open_editor
xdotool key t
read -r tx ty <<<"$(on_screen 20 30)"
xdotool mousemove "$tx" "$ty" click 1
sleep 0.3
# Letters that are tool keys (e, r, a, n, d) are typed as text.
xdotool type --delay 30 "Read me"
xdotool key Return
xdotool type --delay 30 "and then"
xdotool key ctrl+Return
sleep 0.3
kill -0 "$pid" || fail "the editor closed while typing"
save_and_wait text
read -r fw fh fx fy <<<"$(green_box "$WORK/text/styled.png")"
runs=$(red_row_runs "$WORK/text/styled.png" "$fw" "$fh" "$fx" "$fy")
[ "$(echo "$runs" | grep -c -)" -eq 2 ] || fail "not two lines of text in the picture: $runs"
echo "keys end to end: ok"
'
