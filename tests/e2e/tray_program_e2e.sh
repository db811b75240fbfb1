#!/usr/bin/env bash
# The tray program end to end: a real X server (Xvfb), a private D-Bus session, the real capture
# tool and clipboard, a temporary home with seeded settings.
# Usage: tray_program_e2e.sh /path/to/tavelo
set -euo pipefail

tavelo=$(realpath "$1")
source "$(dirname "$0")/desktop_session.sh" 1280x800x24
cat >"$XDG_CONFIG_HOME/Tavelo/Tavelo.conf" <<CONF
[General]
showHomeOnLogin=false
saveFolderBookmark4=@ByteArray($HOME/Pictures/Styled)
CONF

export TAVELO="$tavelo" WORK="$work"
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
log=$WORK/tavelo.log
fail() {
    echo "FAIL: $*" >&2
    echo "--- program log ---" >&2
    cat "$log" >&2 || true
    exit 1
}
# Waits up to 15 s for a command to succeed.
wait_for() {
    for _ in $(seq 150); do
        if eval "$1" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    fail "timed out waiting for: $2"
}
logged() { grep -qxF -- "$1" "$log"; }
count() { grep -cxF -- "$1" "$log" || true; }

"$TAVELO" >"$log" 2>"$WORK/tavelo.err" &
pid=$!

# Start-up lines, in their order.
wait_for "logged \"🗂 Watching Desktop folder for changes\" && grep -q \"Using folder\" \"$log\"" "start-up"
expected=$(printf "%s\n" \
    "🔍 Tavelo is listening for screenshot events" \
    "🗂 Watching Desktop folder for changes")
grep -xF -e "🔍 Tavelo is listening for screenshot events" -e "🗂 Watching Desktop folder for changes" "$log" \
    | diff - <(echo "$expected") >/dev/null || fail "start-up lines out of order"
logged "[Bookmark] Using folder: $HOME/Pictures/Styled" || fail "save folder not resolved"
if logged "promptForSaveFolder triggered"; then fail "prompted although a folder is stored"; fi

# Ctrl+Shift+6 takes a screenshot and opens the editor; the screen is read in process, so no
# capture file is written.
xdotool key ctrl+shift+6
wait_for "xdotool search --name \"^Style Screenshot\$\"" "the editor window after ctrl+shift+6"
[ ! -e "$XDG_RUNTIME_DIR/tavelo/hotkey_screenshot.png" ] || fail "a capture file was written although the screen was read in process"

# Ctrl+Shift+7 copies a screenshot to the clipboard.
xdotool key ctrl+shift+7
wait_for "logged \"✅ Screenshot copied to clipboard via hotkey\"" "the clipboard log line"
xclip -selection clipboard -t TARGETS -o | grep -qx "image/png" || fail "no image/png on the clipboard"
xclip -selection clipboard -t image/png -o >"$WORK/clip.png"
file "$WORK/clip.png" 2>/dev/null | grep -q "PNG image data, 1280 x 800" || \
    [ "$(head -c 8 "$WORK/clip.png" | od -An -tx1 | tr -d " \n")" = "89504e470d0a1a0a" ] || \
    fail "the clipboard does not hold a PNG"
# The same through the command says so in its log line.
"$TAVELO" capture clipboard || fail "tavelo capture clipboard exited with $?"
wait_for "logged \"✅ Screenshot copied to clipboard via command\"" "the command clipboard log line"

# `tavelo capture edit` reaches the running instance, which opens a new editor.
before=$(count "[Bookmark] Using folder: $HOME/Pictures/Styled")
"$TAVELO" capture edit || fail "tavelo capture edit exited with $?"
wait_for "[ \$(count \"[Bookmark] Using folder: $HOME/Pictures/Styled\") -gt $before ]" "capture edit in the running instance"
# The replaced window goes on the next turn of the event loop.
wait_for "[ \$(xdotool search --name \"^Style Screenshot\\\$\" | wc -l) -eq 1 ]" "exactly one editor window"

# `tavelo edit FILE` too; a file that is no picture is refused with one line.
cp "$WORK/clip.png" "$WORK/picture.png"
before=$(count "[Bookmark] Using folder: $HOME/Pictures/Styled")
"$TAVELO" edit "$WORK/picture.png" || fail "tavelo edit exited with $?"
[ $(count "[Bookmark] Using folder: $HOME/Pictures/Styled") -gt $before ] || fail "edit not handed over"
echo "not a picture" >"$WORK/bad.png"
if "$TAVELO" edit "$WORK/bad.png" 2>"$WORK/edit.err"; then fail "a broken file was accepted"; fi
[ "$(wc -l <"$WORK/edit.err")" -eq 1 ] || fail "expected one error line, got: $(cat "$WORK/edit.err")"

# A FIFO named on the command line is read once by `tavelo edit` and handed over as a copy.
mkfifo "$WORK/picture.fifo"
cat "$WORK/picture.png" >"$WORK/picture.fifo" &
before=$(count "[Bookmark] Using folder: $HOME/Pictures/Styled")
"$TAVELO" edit "$WORK/picture.fifo" || fail "tavelo edit of a FIFO exited with $?"
[ $(count "[Bookmark] Using folder: $HOME/Pictures/Styled") -gt $before ] || fail "FIFO not handed over"

# A FIFO named like a screenshot on the Desktop is never opened: the program stays responsive.
changes=$(count "🗂 Desktop folder changed")
mkfifo "$HOME/Desktop/Screenshot 2026-12-16 at 09.00.00.png"
wait_for "[ \$(count \"🗂 Desktop folder changed\") -gt $changes ]" "the Desktop watcher to see the FIFO"
homes=$(count "🏠 Home window opened")
timeout 10 "$TAVELO" || fail "the program did not answer after a FIFO appeared on the Desktop"
wait_for "[ \$(count \"🏠 Home window opened\") -gt $homes ]" "home window after the FIFO"
rm "$HOME/Desktop/Screenshot 2026-12-16 at 09.00.00.png"

# A second plain start asks the running one to show its home window and exits 0.
homes=$(count "🏠 Home window opened")
"$TAVELO" || fail "second start exited with $?"
wait_for "[ \$(count \"🏠 Home window opened\") -gt $homes ]" "home window on second start"

# Ctrl+Shift+8 puts our own selector over the screen. While it is up the program still answers:
# another plain start shows the home window (and exits 0).
selector() { xdotool search --onlyvisible --name "^Tavelo Area Selection\$"; }
xdotool key ctrl+shift+8
wait_for selector "the area selector after ctrl+shift+8"
homes=$(count "🏠 Home window opened")
"$TAVELO" || fail "second start exited with $?"
wait_for "[ \$(count \"🏠 Home window opened\") -gt $homes ]" "home window while the selector is up"
selector >/dev/null || fail "the selector went away when the home window opened"
# A second capture asked for meanwhile is refused at once, in one line that says why.
if timeout 10 "$TAVELO" capture edit 2>"$WORK/busy.err"; then fail "a second capture was accepted while one runs"; fi
grep -qF "a capture is already running" "$WORK/busy.err" || fail "refusal not said: $(cat "$WORK/busy.err")"
[ "$(wc -l <"$WORK/busy.err")" -eq 1 ] || fail "expected one line, got: $(cat "$WORK/busy.err")"
selector >/dev/null || fail "the selector went away on the second capture"
# Escape leaves it without a picture; a drag and Enter open the editor.
editors=$(count "[Bookmark] Using folder: $HOME/Pictures/Styled")
xdotool key Escape
wait_for "! selector" "the selector to close on Escape"
[ "$(count "[Bookmark] Using folder: $HOME/Pictures/Styled")" -eq "$editors" ] || fail "Escape opened the editor"
xdotool key ctrl+shift+8
wait_for selector "the area selector again"
xdotool mousemove 100 100 mousedown 1 mousemove 200 150 mousemove 300 200 mouseup 1 key Return
wait_for "! selector" "the selector to close on Enter"
wait_for "[ \$(count \"[Bookmark] Using folder: $HOME/Pictures/Styled\") -gt $editors ]" "the editor after the selection"
[ ! -e "$XDG_RUNTIME_DIR/tavelo/hotkey_select_area_screenshot.png" ] || fail "an area capture file was written"

# A screenshot the desktop saves is noticed.
cp "$WORK/picture.png" "$HOME/Desktop/Screenshot 2026-12-15 at 10.00.00.png"
wait_for "logged \"🗂 Desktop folder changed\"" "the Desktop watcher"

kill -0 "$pid" || fail "the program is no longer running"
kill "$pid"
wait "$pid" || true
echo "tray program end to end: ok"
'

# Without a session bus and with a Desktop that cannot be watched, the rest still runs: the
# failure is logged and the hot keys capture.
rm -rf "$HOME/Desktop"
echo "not a folder" >"$HOME/Desktop"
log=$work/nobus.log
# It also reads the screen with the capture tool (maim), as where in-process reading fails.
env -u DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-such-bus \
    TAVELO_SCREEN_READER=none "$tavelo" >"$log" 2>"$work/nobus.err" &
pid=$!
ok=""
for _ in $(seq 150); do
    if grep -qxF "🗂 Watching Desktop folder for changes" "$log"; then ok=1; break; fi
    sleep 0.1
done
fail() {
    echo "FAIL: $*" >&2
    cat "$log" "$work/nobus.err" >&2
    kill "$pid" 2>/dev/null || true
    exit 1
}
[ -n "$ok" ] || fail "no start-up without a session bus"
grep -qxF "⚠️ Unable to open directory at $HOME/Desktop, errno: 20" "$log" || fail "unwatchable Desktop not logged"
xdotool key ctrl+shift+7
ok=""
for _ in $(seq 150); do
    if grep -qxF "✅ Screenshot copied to clipboard via hotkey" "$log"; then ok=1; break; fi
    sleep 0.1
done
[ -n "$ok" ] || fail "no clipboard capture without a session bus"
[ -s "$XDG_RUNTIME_DIR/tavelo/hotkey_clipboard_screenshot.png" ] || fail "the capture tool wrote no file"
# An area through the tool's own selection (maim -s), dragged as a user would.
if command -v maim >/dev/null; then
    editors=$(grep -c "Using folder" "$log" || true)
    xdotool key ctrl+shift+8
    ok=""
    for _ in $(seq 150); do
        if pgrep -x maim >/dev/null; then ok=1; break; fi
        sleep 0.1
    done
    [ -n "$ok" ] || fail "maim -s did not start"
    sleep 1  # until it holds the pointer
    # slop misses a drag whose steps come all at once.
    xdotool mousemove 50 50 sleep 0.2 mousedown 1 sleep 0.2 mousemove 100 80 sleep 0.2 \
        mousemove 150 120 sleep 0.2 mouseup 1
    ok=""
    for _ in $(seq 150); do
        if [ "$(grep -c "Using folder" "$log" || true)" -gt "$editors" ]; then ok=1; break; fi
        sleep 0.1
    done
    [ -n "$ok" ] || fail "no editor after the tool's selection"
    [ -s "$XDG_RUNTIME_DIR/tavelo/hotkey_select_area_screenshot.png" ] || fail "the tool wrote no area file"
fi
kill -0 "$pid" || fail "the program is no longer running"
kill "$pid"
wait "$pid" || true
echo "without a session bus: ok"
