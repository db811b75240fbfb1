#!/usr/bin/env bash
# Projects end to end, under openbox on a real X server (Xvfb) at 1366 × 768 with a private
# D-Bus session. Save Project (Ctrl+Alt+S) asks over the editor, suggests the screenshot's own
# name beside it and says where it went. A project with the watermark on, redaction on, a box
# drawn, a crop, a mark and a style reopens with all of it, and saves it back unchanged; a found
# line clicked off stays off after reopening, while the text is read again.
# Usage: project_e2e.sh /path/to/tavelo
set -euo pipefail

tavelo=$(realpath "$1")
source "$(dirname "$0")/desktop_session.sh" 1366x768x24
start_window_manager
# The copy waits for the reading: once it is logged the lines are found. The window stays.
printf '[General]\nshowHomeOnLogin=false\ncloseOnCopyEnabled=false\nsaveFolderBookmark4=@ByteArray(%s)\n' \
    "$HOME/Pictures/Styled" >"$XDG_CONFIG_HOME/Tavelo/Tavelo.conf"
font=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
convert -size 800x500 xc:white -font "$font" -pointsize 26 -fill black \
    -annotate +40+90 "Mail: alice.smith@example.com" \
    -annotate +40+190 "Card: 4111 1111 1111 1111" \
    -annotate +40+290 "Build finished without errors" "$work/Bug report.png"

export TAVELO="$tavelo" WORK="$work"
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
log=$WORK/tavelo.log
hex() { printf "0x%x" "$1"; }
project_dialog() { xdotool search --onlyvisible --name "^Save Project\$" | head -n1; }
open_editor() {
    "$TAVELO" edit "$1" >"$log" 2>"$WORK/tavelo.err" &
    pid=$!
    wait_for "editor_window" "the editor window of $1"
    editor=$(editor_window)
    xdotool windowactivate --sync "$editor"
}
# Ctrl+Alt+S; the dialog belongs to the editor; $1: the path to type, or nothing to take the
# suggestion.
save_project() {
    xdotool key ctrl+alt+s
    wait_for project_dialog "the Save Project dialog"
    local dialog
    dialog=$(project_dialog)
    sleep 0.5
    xprop -id "$dialog" WM_TRANSIENT_FOR | grep -q "window id # $(hex "$editor")$" ||
        fail "the Save Project dialog is not transient for the editor"
    if [ -n "${1:-}" ]; then
        xdotool key ctrl+a
        xdotool type --delay 5 "$1"
    fi
    xdotool key Return
    wait_for "[ -z \"\$(project_dialog)\" ]" "the dialog to close"
}
# Waits until the text has been read: the copy waits for it.
wait_for_reading() {
    xdotool key ctrl+c
    wait_for "grep -qxF \"📋 Copied styled image to clipboard\" \"$log\"" "the copy after the reading"
}
# A copy made in the editor is served until something else is copied: that ends the process.
close_editor() {
    xdotool windowactivate --sync "$editor"
    xdotool key ctrl+w
    wait_for "[ -z \"\$(editor_window)\" ]" "the editor to close"
    printf "other text" | xclip -selection clipboard -i -loops 1
    wait_for "! kill -0 $pid" "tavelo edit to end"
}

# A first save: the screenshot name, beside the picture, and words saying where.
open_editor "$WORK/Bug report.png"
save_project
first="$WORK/Bug report.tavelo"
wait_for "[ -s \"$first\" ]" "the project under the picture name"
grep -qxF "✅ Project saved to $first" "$log" || fail "no line saying where the project went"
sleep 0.4
import -window root "$WORK/project-saved.png"
[ -n "${SCREENSHOTS:-}" ] && cp "$WORK/project-saved.png" "$SCREENSHOTS/project-saved.png"
close_editor

# As a user leaves it: watermark on, redaction on with a box drawn, cropped, an arrow, rounder.
jq ".watermark = true
    | .redaction = {on: true, foundOff: [], drawn: [[560, 420, 120, 40]]}
    | .style.crop = [0, 0, 780, 470] | .style.cornerRadius = 20 | .style.useInset = false
    | .annotations = [{kind: \"arrow\", start: [420, 400], end: [700, 300], width: 6}]" \
    "$first" >"$WORK/set.tavelo"
open_editor "$WORK/set.tavelo"
wait_for_reading
sleep 2.6  # the copy card has gone
import -window root "$WORK/reopened.png"
[ -n "${SCREENSHOTS:-}" ] && cp "$WORK/reopened.png" "$SCREENSHOTS/project-reopened.png"
save_project "$WORK/again.tavelo"
wait_for "[ -s \"$WORK/again.tavelo\" ]" "the project saved again"
close_editor
same() {
    local want got
    want=$(jq -cS "$1" "$WORK/set.tavelo") || fail "cannot read $1 of the project set"
    got=$(jq -cS "$1" "$2") || fail "cannot read $1 of $2"
    [ "$want" = "$got" ] || fail "$1 did not come back: $got instead of $want"
}
# The mark comes back with the defaults of the editor filled in; what was set must be there.
for field in .watermark .redaction .style.crop .style.cornerRadius .screenshot.width \
    .screenshot.height "[.annotations[] | {kind: .kind, start: .start, end: .end, width: .width}]"; do
    same "$field" "$WORK/again.tavelo"
done
# What the picture covers: every line found, and the box drawn.
boxes=$(jq ".style.redactionBoxes | length" "$WORK/again.tavelo")
[ "$boxes" -ge 3 ] || fail "only $boxes boxes: the lines were not found again"
jq -e ".style.redactionBoxes | index([[560, 420, 120, 40]])" "$WORK/again.tavelo" >/dev/null ||
    fail "the drawn box is not in the picture"

# A found line clicked off stays off; the text is read again and the rest stay covered.
off=$(jq -cS "[.style.redactionBoxes[] | select(. != [560, 420, 120, 40])][0]" "$WORK/again.tavelo")
jq ".redaction.foundOff = [$off]" "$WORK/again.tavelo" >"$WORK/off.tavelo"
open_editor "$WORK/off.tavelo"
wait_for_reading
save_project "$WORK/off-again.tavelo"
wait_for "[ -s \"$WORK/off-again.tavelo\" ]" "the project with a line off saved again"
close_editor
jq -e ".redaction.on and .watermark" "$WORK/off-again.tavelo" >/dev/null ||
    fail "the redaction or the watermark went off: $(jq -cS "{redaction, watermark}" "$WORK/off-again.tavelo")"
[ "$(jq -cS .redaction "$WORK/off-again.tavelo")" = "$(jq -cS .redaction "$WORK/off.tavelo")" ] ||
    fail "the redaction did not come back: $(jq -cS .redaction "$WORK/off-again.tavelo")"
[ "$(jq ".style.redactionBoxes | length" "$WORK/off-again.tavelo")" -eq $((boxes - 1)) ] ||
    fail "not one box fewer: $(jq -cS .style.redactionBoxes "$WORK/off-again.tavelo")"
jq -e ".style.redactionBoxes | index([$off]) == null" "$WORK/off-again.tavelo" >/dev/null ||
    fail "the line clicked off is covered again"
echo "project end to end: ok"
'
