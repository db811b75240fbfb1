#!/usr/bin/env bash
# Redaction in the crop view end to end: `tavelo edit FILE` on a real X server (Xvfb) at
# 1366 × 768 with openbox and a private D-Bus session, on a picture with an e-mail address in
# dark blue text. "Redact Sensitive Text" is switched on with the mouse (xdotool; the panel is
# scrolled to it and the switch found on the screen by its words, with Tesseract), the line is
# read with the real text recogniser, and the crop view (Ctrl+Shift+X) must then show the line
# covered in black, as the preview does, and none of its text.
# Usage: crop_redaction_e2e.sh /path/to/tavelo
set -euo pipefail

tavelo=$(realpath "$1")
source "$(dirname "$0")/desktop_session.sh" 1366x768x24
start_window_manager
printf '[General]\nshowHomeOnLogin=false\n' >"$XDG_CONFIG_HOME/Tavelo/Tavelo.conf"
convert -size 1000x500 xc:white -font DejaVu-Sans -pointsize 40 -fill '#103080' \
    -annotate +60+120 'Write to alice.smith@example.com' \
    -annotate +60+300 'The meeting is at noon' "$work/picture.png"

export TAVELO="$tavelo" WORK="$work"
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
log=$WORK/tavelo.log
screen() { import -window root "$WORK/$1.png"; }
# How many pixels of picture $1 are exactly colour $2 within geometry $3 (W x H + X + Y).
count_of() {
    convert "$1" -crop "$3" +repage -alpha off -fill "#010203" -opaque "$2" \
        -fill black +opaque "#010203" -fill white -opaque "#010203" \
        -format "%[fx:int(mean*w*h+0.5)]" info:
}
# The centre of the first place words $2 and $3 follow each other in picture $1 right of x = $4,
# read by Tesseract (from a copy three times the size, since the words are small).
words_at() {
    convert "$1" -crop "+$4+0" +repage -resize 300% -colorspace Gray "$WORK/words.png"
    tesseract "$WORK/words.png" - tsv 2>/dev/null | awk -F "\t" -v a="$2" -v b="$3" -v x0="$4" "
        NR > 1 && prev == a && \$12 == b { print int(x0 + (px + pw / 2) / 3), int((py + ph / 2) / 3); exit }
        NR > 1 { prev = \$12; px = \$7; py = \$8; pw = \$9; ph = \$10 }"
}

"$TAVELO" edit "$WORK/picture.png" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "editor_window" "the editor window"
window=$(editor_window)
xdotool windowactivate --sync "$window"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
# The controls column is on the right: scroll it to its end, where the Redact section is.
xdotool mousemove $((X + WIDTH - 60)) $((Y + HEIGHT / 2))
xdotool click --repeat 25 --delay 20 5
sleep 0.5
screen panel
cp "$WORK/panel.png" "${KEEP_SHOTS:-/nonexistent}/" 2>/dev/null || true
read -r rx ry <<<"$(words_at "$WORK/panel.png" Redact Sensitive $((X + WIDTH * 3 / 5)))"
[ -n "${rx:-}" ] || fail "no Redact Sensitive Text on the screen"
xdotool mousemove "$rx" "$ry" click 1

# The preview covers the line once it is read (the recogniser may take a while on a busy
# machine).
for _ in $(seq 60); do
    screen preview
    [ "$(count_of "$WORK/preview.png" "#000000" "${WIDTH}x${HEIGHT}+$X+$Y")" -gt 2000 ] && break
    sleep 0.5
done
cp "$WORK/preview.png" "${KEEP_SHOTS:-/nonexistent}/" 2>/dev/null || true
[ "$(count_of "$WORK/preview.png" "#000000" "${WIDTH}x${HEIGHT}+$X+$Y")" -gt 2000 ] ||
    fail "the preview does not cover the e-mail line"
xdotool key ctrl+shift+x
sleep 0.8
screen cropping
# In the crop view: a black bar where the e-mail line is, and the other line still readable.
black=$(count_of "$WORK/cropping.png" "#000000" "${WIDTH}x${HEIGHT}+$X+$Y")
[ "$black" -gt 2000 ] || fail "the crop view covers nothing ($black black pixels)"
text=$(tesseract "$WORK/cropping.png" - 2>/dev/null || true)
! grep -q "example" <<<"$text" || fail "the crop view shows the e-mail address: $text"
grep -q "meeting" <<<"$text" || fail "the crop view does not show the picture: $text"
cp "$WORK"/panel.png "$WORK"/cropping.png "${KEEP_SHOTS:-/nonexistent}/" 2>/dev/null || true
kill "$pid" 2>/dev/null || true
echo "crop redaction end to end: ok"
'
