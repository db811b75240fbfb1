#!/usr/bin/env bash
# Screenshots the desktop's own tool saves, end to end: a real X server (Xvfb) with openbox, a
# private D-Bus session with a real notification service (dunst), the tray program watching the
# Desktop and Pictures/Screenshots. A new screenshot is offered in a notification with a "Style"
# action; invoking it (through dunstctl, as a click does) opens it in the editor. Other files,
# files still being written and Tavelo's own exports are not offered.
# Usage: desktop_screenshots_e2e.sh /path/to/tavelo
set -euo pipefail

tavelo=$(realpath "$1")
source "$(dirname "$0")/desktop_session.sh" 1366x768x24
start_window_manager
# A colour that shows nowhere else on the screen, to find the picture in the editor by.
convert -size 900x500 xc:'#13a8e0' "$work/shot.png"
convert -size 300x200 xc:'#e0a813' "$work/other.png"

export TAVELO="$tavelo" WORK="$work"
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
log=$WORK/tavelo.log
screenshots=$HOME/Pictures/Screenshots
logged() { grep -qF -- "$1" "$log"; }
offers() { grep -c "string \"New Screenshot\"" "$WORK/notify.log" || true; }
# Waits longer than the watcher gathers changes, for what must not happen.
settle() { sleep 1.5; }

dbus-monitor --session "interface=org.freedesktop.Notifications" >"$WORK/notify.log" 2>&1 &
wait_for "grep -q member=NameLost \"$WORK/notify.log\"" "the bus monitor"
dunst >"$WORK/dunst.log" 2>&1 &
wait_for "dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetNameOwner string:org.freedesktop.Notifications" "dunst on the bus"

# Exports go to the Desktop, which is watched too.
write_settings
sed -i "s|^saveFolderBookmark4=.*|saveFolderBookmark4=@ByteArray($HOME/Desktop)|" \
    "$XDG_CONFIG_HOME/Tavelo/Tavelo.conf"
"$TAVELO" >"$log" 2>"$WORK/tavelo.err" &
tray=$!
wait_for "logged \"🗂 Watching Desktop folder for changes\"" "start-up"

# GNOME and KDE make the folder with their first screenshot.
mkdir -p "$screenshots"
wait_for "logged \"🗂 Watching $screenshots for screenshots\"" "the Screenshots folder watched once made"

# Not screenshots: another picture, a screenshot of another type.
cp "$WORK/other.png" "$screenshots/holiday.png"
cp "$WORK/other.png" "$screenshots/Screenshot from a camera.jpg"
settle
[ "$(offers)" -eq 0 ] || fail "a file that is no screenshot was offered"

# A screenshot written in place, in two steps: not offered until its end is in.
name="Screenshot From 2026-12-18 12-00-00.png"
size=$(stat -c %s "$WORK/shot.png")
head -c $((size / 2)) "$WORK/shot.png" >"$screenshots/$name"
wait_for "logged \"⚠️ Cannot load $name yet: still being written\"" "the half-written file noticed"
[ "$(offers)" -eq 0 ] || fail "a half-written screenshot was offered"
tail -c +$((size / 2 + 1)) "$WORK/shot.png" >>"$screenshots/$name"
wait_for "[ \$(offers) -eq 1 ]" "the offer of the finished screenshot"
logged "🗂 Offering to style new screenshot $name (900 × 500)" || fail "no offer line"
grep -A12 "string \"New Screenshot\"" "$WORK/notify.log" | grep -q "string \"Style\"" ||
    fail "the notification has no Style action: $(cat "$WORK/notify.log")"

# The action, as the notification service reports a click: the editor opens with the picture.
dunstctl action 0
wait_for "logged \"🎨 Styling $name\"" "the Style action to reach the tray"
wait_for "editor_window" "the editor with the screenshot"
# Taken up, the offer leaves the screen rather than cover the editor.
wait_for "[ \"\$(dunstctl count displayed)\" -eq 0 ]" "the spent offer closed"
sleep 1
import -window root "$WORK/screen.png"
[ -n "$(colour_box "$WORK/screen.png" "#13a8e0" | awk "\$1 > 100 && \$2 > 50")" ] ||
    fail "the screenshot is not shown in the editor"

# Saving it writes Tavelo'"'"'s own picture onto the watched Desktop: not offered.
before=$(offers)
xdotool windowfocus --sync "$(editor_window)"
xdotool key ctrl+s
wait_for "ls \"$HOME/Desktop\" | grep -q \"^Styled Screenshot\"" "the export on the Desktop"
settle
[ "$(offers)" -eq "$before" ] || fail "Tavelo'"'"'s own export was offered"

# A burst of screenshots is offered once, as its newest: made one after the other, moved in
# together.
mkdir "$WORK/burst"
for i in 1 2 3 4; do
    cp "$WORK/other.png" "$WORK/burst/Screenshot_20261218_12010$i.png"
    sleep 0.02
done
mv "$WORK"/burst/*.png "$screenshots/"
wait_for "[ \$(offers) -eq $((before + 1)) ]" "the offer of the burst"
settle
[ "$(offers)" -eq $((before + 1)) ] || fail "a burst was offered more than once"
logged "🗂 Offering to style new screenshot Screenshot_20261218_120104.png (300 × 200)" ||
    fail "the burst was not offered as its newest"

kill "$tray"
wait "$tray" 2>/dev/null || true

# Set to open the editor at once: no offer, the editor opens with the new screenshot; the
# screenshots already there at start are not new.
[ -z "$(editor_window)" ] || fail "an editor outlived the tray"
echo "desktopScreenshotAction=edit" >>"$XDG_CONFIG_HOME/Tavelo/Tavelo.conf"
"$TAVELO" >"$log" 2>"$WORK/tavelo.err" &
tray=$!
wait_for "logged "🗂 Watching Desktop folder for changes"" "the second start"
before=$(offers)
cp "$WORK/shot.png" "$screenshots/Screenshot_20261218_120200.png"
wait_for "logged "🗂 Opening new screenshot Screenshot_20261218_120200.png in the editor"" \
    "the editor opened at once"
wait_for "editor_window" "the editor opened at once"
settle
[ "$(offers)" -eq "$before" ] || fail "offered although set to open the editor"
[ "$(grep -c "Opening new screenshot" "$log")" -eq 1 ] || fail "an older screenshot was opened"
kill "$tray"
wait "$tray" 2>/dev/null || true
echo "desktop screenshots: offered, styled on request, others left alone"
'
