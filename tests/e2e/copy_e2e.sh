#!/usr/bin/env bash
# Copy outlives the editor, end to end under openbox on a real X server (Xvfb) with the real
# clipboard: `tavelo edit` without a tray program, default settings (the window closes after a
# copy). After Ctrl+C the window goes, yet the picture stays on the clipboard for xclip to paste
# until another program copies something; then the windowless process ends, and not before.
# Usage: copy_e2e.sh /path/to/tavelo
set -euo pipefail

tavelo=$(realpath "$1")
source "$(dirname "$0")/desktop_session.sh" 1366x768x24
start_window_manager
write_settings
convert -size 800x500 xc:'#20c060' "$work/picture.png"

export TAVELO="$tavelo" WORK="$work"
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
log=$WORK/tavelo.log
targets() { timeout 5 xclip -selection clipboard -t TARGETS -o 2>/dev/null; }

"$TAVELO" edit "$WORK/picture.png" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "editor_window" "the editor window"
xdotool windowactivate --sync "$(editor_window)"
xdotool key ctrl+c
wait_for "[ -z \"\$(editor_window)\" ]" "the editor to close after the copy"
sleep 1
kill -0 "$pid" || fail "tavelo edit ended with the window: nothing serves the clipboard"
grep -qxF "📋 Copied styled image to clipboard" "$log" || fail "no copy line"
grep -qF "Keeping the copied image on the clipboard" "$log" || fail "no line saying it keeps serving"

# Pasted after the window has gone: the full styled picture, twice (the owner stays).
targets | grep -qx "image/png" || fail "no image on the clipboard: $(targets || true)"
for n in 1 2; do
    timeout 10 xclip -selection clipboard -t image/png -o >"$WORK/pasted$n.png" ||
        fail "paste $n failed"
    [ "$(identify -format "%w %h" "$WORK/pasted$n.png")" = "1077 691" ] ||
        fail "paste $n is not the styled picture: $(identify "$WORK/pasted$n.png")"
done
# The middle of the screenshot in the pasted picture is its green.
middle=$(convert "$WORK/pasted1.png" -alpha off -format "%[hex:p{538,345}]" info:)
[ "$middle" = "20C060" ] || fail "the pasted picture does not hold the screenshot: #$middle in the middle"

# Something else is copied: the clipboard is theirs, and the process lets go and ends.
printf "other text" | xclip -selection clipboard -i
wait_for "! kill -0 $pid" "tavelo edit to end once something else was copied"
wait "$pid" || fail "tavelo edit exited with $?"
[ "$(timeout 5 xclip -selection clipboard -o)" = "other text" ] || fail "the other copy was lost"
grep -qF "Something else was copied" "$log" || fail "no line saying it let go"

# Closed without a copy, the process ends with the window.
"$TAVELO" edit "$WORK/picture.png" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "editor_window" "the second editor window"
xdotool windowactivate --sync "$(editor_window)"
xdotool key ctrl+w
wait_for "! kill -0 $pid" "tavelo edit to end with a window that copied nothing"
echo "copy end to end: ok"
'
