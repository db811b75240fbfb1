#!/usr/bin/env bash
# Cropping end to end: `tavelo edit FILE` on a real X server (Xvfb) with a private D-Bus session.
# Ctrl+Shift+X opens the crop frame over the whole screenshot; Esc leaves it without closing the
# editor; a drag of the frame's corner onto the red block and Enter crop to it, and Ctrl+S saves
# the styled crop.
# Usage: crop_e2e.sh /path/to/tavelo
set -euo pipefail

tavelo=$(realpath "$1")
source "$(dirname "$0")/desktop_session.sh" 1600x1000x24
write_settings
# A light picture with a red block of 200 × 100 in its top-left corner.
convert -size 800x500 xc:'#f2f2ee' -fill '#ff0000' -draw 'rectangle 0,0 199,99' \
    "$work/picture.png"

export TAVELO="$tavelo" WORK="$work"
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
log=$WORK/tavelo.log
styled=$HOME/Pictures/Styled
# The red block on the screen: its width, height and top-left corner.
red_block() {
    import -window root "$WORK/screen.png"
    convert "$WORK/screen.png" -fill black +opaque "#ff0000" -trim -format "%w %h %X %Y" info:
}
# The frame shows the whole picture, the block at a fifth of its width.
frame_shown() {
    read -r w h x y <<<"$(red_block)"
    [ "$w" -gt 50 ] && [ "$w" -lt 400 ]
}

"$TAVELO" edit "$WORK/picture.png" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "editor_window" "the editor window"
xdotool windowfocus --sync "$(editor_window)"

xdotool key ctrl+shift+x
wait_for frame_shown "the crop frame over the whole picture"
xdotool key Escape
sleep 0.5
kill -0 "$pid" || fail "Esc closed the editor instead of leaving the crop"

xdotool key ctrl+shift+x
wait_for frame_shown "the crop frame again"
read -r w h x y <<<"$(red_block)"
# The block is 200 × 100 of the picture, so the picture ends four block widths and five block
# heights further.
x=${x#+}; y=${y#+}
xdotool mousemove $((x + w * 4)) $((y + h * 5)) mousedown 1
xdotool mousemove $((x + w * 2)) $((y + h * 2))
xdotool mousemove $((x + w)) $((y + h))
xdotool mouseup 1
xdotool key Return
xdotool key ctrl+s
wait_for "ls \"$styled\" | grep -q \"^Styled Screenshot\"" "the styled crop after ctrl+s"
wait_for "! kill -0 $pid" "the editor to close after the save"
file=$(ls "$styled"/Styled\ Screenshot\ *.png)
# 200 × 100 with margins of a seventh and the 24-point inset room on each side: 305 × 177, give
# or take the pixel the drag on a scaled frame may miss by.
read -r sw sh <<<"$(identify -format "%w %h" "$file")"
[ "$sw" -ge 300 ] && [ "$sw" -le 310 ] && [ "$sh" -ge 172 ] && [ "$sh" -le 182 ] ||
    fail "not the styled crop: $sw × $sh"
centre=$(convert "$file" -format "%[pixel:p{$((sw / 2)),$((sh / 2))}]" info:)
case "$centre" in
    "srgb(255,0,0)" | "red") ;;
    *) fail "the crop shows $centre in its middle, not the red block" ;;
esac
echo "crop end to end: ok"
'
