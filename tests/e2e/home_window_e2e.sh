#!/usr/bin/env bash
# The home window as the way in on a desktop without a tray: a real X server (Xvfb) at
# 1366 × 768 with openbox, a private D-Bus session with no StatusNotifierWatcher, and no XEmbed
# tray. What the window says is read off the screen with Tesseract, as a user reads it.
# - Another X client (a second Tavelo, on a bus and in a home of its own) holds Ctrl+Shift+6:
#   that row says it is taken and offers to record another key; the free keys say nothing.
# - The window opens at start with a note on how to reach Tavelo without a tray; once the note
#   is dismissed, the next start neither opens the window nor says it again.
# - Its Copy to Clipboard button leaves the window out of the picture, and its Take Screenshot
#   and Edit button opens the editor, with the window back behind it.
# Usage: home_window_e2e.sh /path/to/tavelo
set -euo pipefail

tavelo=$(realpath "$1")
source "$(dirname "$0")/desktop_session.sh" 1366x768x24
start_window_manager
# Default hot keys, a chosen save folder, and no home window at start: it opens only for the
# note.
write_settings

# The holder: only Ctrl+Shift+6, in a home of its own, told about trays already.
holder_home=$work/holder
mkdir -p "$holder_home/.config/Tavelo" "$holder_home/Desktop" "$work/holder-run"
chmod 700 "$work/holder-run"
cat >"$holder_home/.config/Tavelo/Tavelo.conf" <<CONF
[General]
showHomeOnLogin=false
noTrayNoteSeen=true
saveFolderBookmark4=@ByteArray($holder_home)
clipboardScreenshotHotkey="@ByteArray({\"keyCode\":65535,\"modifierFlags\":0})"
selectAreaScreenshotHotkey="@ByteArray({\"keyCode\":65535,\"modifierFlags\":0})"
CONF
HOME=$holder_home XDG_CONFIG_HOME=$holder_home/.config XDG_RUNTIME_DIR=$work/holder-run \
    dbus-run-session --config-file="$private_bus_config" -- \
    sh -c 'echo $$ >"$1"; exec "$2"' holder "$work/holder.pid" "$tavelo" >"$work/holder.log" 2>&1 &
holder_session=$!
for _ in $(seq 150); do
    grep -q "Tavelo is listening" "$work/holder.log" 2>/dev/null && break
    sleep 0.1
done
grep -q "Tavelo is listening" "$work/holder.log" || {
    echo "FAIL: the holder did not start" >&2
    cat "$work/holder.log" >&2
    exit 1
}
sleep 0.5

export TAVELO="$tavelo" WORK="$work" SCREENSHOTS="${SCREENSHOTS:-}"
status=0
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
log=$WORK/tavelo.log
logged() { grep -qF -- "$1" "$log"; }
home_window() { xdotool search --onlyvisible --name "^Tavelo Home\$" | head -n1; }
# The screen as text, read at three times its size (the window'"'"'s text is small for Tesseract).
# With SCREENSHOTS set, each screen read is kept there too, to look at.
screen_text() {
    import -window root "$WORK/screen.png"
    if [ -n "${SCREENSHOTS:-}" ]; then
        mkdir -p "$SCREENSHOTS"
        cp "$WORK/screen.png" "$SCREENSHOTS/home-$(ls "$SCREENSHOTS" | wc -l).png"
    fi
    convert "$WORK/screen.png" -resize 300% "$WORK/screen3x.png"
    tesseract "$WORK/screen3x.png" - 2>/dev/null | tr -s " \n" " "
}
# Where the words $1 are on the screen last read: "X Y" of their middle.
text_at() {
    tesseract "$WORK/screen3x.png" - tsv 2>/dev/null | awk -F"\t" -v phrase="$1" "
        BEGIN { n = split(phrase, want, \" \") }
        NR > 1 && \$12 != \"\" { w++; word[w] = \$12; l[w] = \$7; t[w] = \$8; r[w] = \$7 + \$9; b[w] = \$8 + \$10 }
        END {
            for (i = 1; i + n - 1 <= w; i++) {
                for (j = 1; j <= n && word[i + j - 1] == want[j]; j++) {}
                if (j > n) {
                    print int((l[i] + r[i + n - 1]) / 6), int((t[i] + b[i + n - 1]) / 6); exit
                }
            }
        }"
}

"$TAVELO" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "home_window" "the home window at the first start without a tray"
wait_for "logged \"Tavelo is listening\"" "start-up"
logged "⚠️ No system tray is available; Tavelo keeps running and shows its home window" ||
    fail "no word of the missing tray"
logged "⚠️ Hot key Ctrl+Shift+6 is already taken by another program" ||
    fail "the held key was not noticed"
window=$(home_window)
xdotool windowactivate --sync "$window" 2>/dev/null || true
sleep 1

text=$(screen_text)
grep -q "This desktop has no tray" <<<"$text" || fail "no note about the tray: $text"
# The hot keys are further down the page: the wheel over the page brings them up.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + 40))
xdotool click --repeat 6 --delay 50 5
sleep 0.5
text=$(screen_text)
[ "$(grep -o "Taken by another program" <<<"$text" | wc -l)" = 1 ] ||
    fail "not exactly one key shown as taken: $text"
grep -q "Take screenshot and edit: Ctrl+Shift+6.\{0,4\}Taken by another program" <<<"$text" ||
    fail "the taken key is not the one held: $text"
grep -q "Record another key" <<<"$text" || fail "no way offered to mend the taken key: $text"
xdotool click --repeat 12 --delay 50 4
sleep 0.5
screen_text >/dev/null

# Copy to Clipboard: the window steps aside while the screen is read, then comes back.
read -r cx cy <<<"$(text_at "Copy to Clipboard")"
[ -n "${cx:-}" ] || fail "no Copy to Clipboard button on the screen: $text"
xdotool mousemove "$cx" "$cy" click 1
wait_for "logged \"✅ Screenshot copied to clipboard via menu\"" "the clipboard capture"
xclip -selection clipboard -t image/png -o >"$WORK/clip.png"
# Nothing but the bare root window is left on the screen without the home window: no pixel
# away from black. Had the window been in the picture, a third of the screen would be light.
light=$(convert "$WORK/clip.png" -alpha off -colorspace gray -threshold 20% \
    -format "%[fx:int(mean*w*h)]" info:)
[ "$light" -lt 100 ] || fail "the home window is in the clipboard picture ($light light pixels)"
wait_for "home_window" "the home window back after the capture"

# Take Screenshot and Edit opens the editor; the home window comes back behind it.
sleep 0.5
screen_text >/dev/null
read -r ex ey <<<"$(text_at "Take Screenshot and Edit")"
[ -n "${ex:-}" ] || fail "no Take Screenshot and Edit button on the screen"
xdotool mousemove "$ex" "$ey" click 1
wait_for "editor_window" "the editor after the home window'"'"'s button"
wait_for "home_window" "the home window back behind the editor"
sleep 0.5
import -window root "$WORK/editor-over-home.png"
[ "$(xdotool getactivewindow)" = "$(editor_window)" ] || fail "the editor does not have the keys"

# Got It: the note is not said again. The next start follows "Show this window after login"
# (off here): no window; starting Tavelo again brings it, as the note says, without the note.
xdotool windowactivate --sync "$(home_window)" 2>/dev/null || true
sleep 0.5
screen_text >/dev/null
read -r gx gy <<<"$(text_at "Got It")"
[ -n "${gx:-}" ] || fail "no Got It button on the note"
xdotool mousemove "$gx" "$gy" click 1
wait_for "grep -qx \"noTrayNoteSeen=true\" \"$XDG_CONFIG_HOME/Tavelo/Tavelo.conf\"" "the note remembered"
kill "$pid"
wait "$pid" || true

"$TAVELO" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "logged \"Tavelo is listening\"" "the second start-up"
sleep 1.5
logged "⚠️ No system tray is available; Tavelo keeps running" || fail "no word of the missing tray"
if logged "and shows its home window"; then fail "the note was given again"; fi
[ -z "$(home_window)" ] || fail "the home window opened although the note was read"
"$TAVELO" 2>>"$WORK/tavelo.err" || fail "a second start did not reach the running Tavelo"
wait_for "home_window" "the home window on starting Tavelo again"
sleep 1
text=$(screen_text)
cp "$WORK/screen.png" "$WORK/home-again.png"
if grep -q "This desktop has no tray" <<<"$text"; then fail "the note is shown again: $text"; fi
kill "$pid"
wait "$pid" || true
echo "home window end to end: ok"
' || status=$?
kill "$(cat "$work/holder.pid")" 2>/dev/null || true
wait "$holder_session" 2>/dev/null || true
exit "$status"
