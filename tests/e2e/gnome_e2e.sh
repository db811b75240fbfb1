#!/usr/bin/env bash
# Tavelo on a real GNOME desktop: a headless GNOME Shell on Wayland with GNOME's own portal, the
# tray program as a Wayland client. One session serves every check: captures leave no file
# among the user's pictures, the clipboard offers a PNG, the editor opens, a kept "Deny" is
# explained, and the hot keys are offered as GNOME custom shortcuts.
# Usage: gnome_e2e.sh /path/to/tavelo
set -euo pipefail

tavelo=$(realpath "$1")
source "$(dirname "$0")/gnome_session.sh"
{
    printf '[General]\nshowHomeOnLogin=false\nsaveFolderBookmark4=@ByteArray(%s)\n' \
        "$HOME/Pictures/Styled"
} >"$XDG_CONFIG_HOME/Tavelo/Tavelo.conf"

gnome_session '
# What is among the pictures apart from our own save folder.
strays() {
    find "$HOME/Pictures" "$HOME" -maxdepth 2 -newer "$work/started" -type f \
        \( -name "*.png" -o -name "*.jpg" \) ! -path "$HOME/Pictures/Styled/*" ! -path "$work/*/.*" \
        2>/dev/null || true
}
touch "$work/started"

# As after the user chose "Allow" at the desktop question.
permission_store SetPermission screenshot true screenshot "" "[\"yes\"]" >/dev/null
start_tavelo

# GNOME 43 has no shortcut portal: the keys wait for consent to become GNOME custom
# shortcuts. Nothing is written to the GNOME settings before that.
! grep -qF "Global hot keys are not available" "$work/tavelo.log" ||
    fail "the GNOME shortcut backend was not chosen"
[ "$(gsettings get org.gnome.settings-daemon.plugins.media-keys custom-keybindings)" = "@as []" ] ||
    fail "custom shortcuts written without consent"

# Captures by command, as a GNOME custom shortcut runs them: to the clipboard and to edit.
# A headless shell has no keyboard on its seat, and without one no Wayland client may set the
# clipboard: there the clipboard capture is checked up to the write, which then fails.
if echo probe | timeout 5 wl-copy 2>"$work/wl-copy.err"; then
    copied="Screenshot copied to clipboard via command"
else
    grep -q "no keyboard" "$work/wl-copy.err" || fail "wl-copy: $(cat "$work/wl-copy.err")"
    echo "NOTE: the seat has no keyboard; the clipboard is not checked" >&2
    copied="to clipboard via command"
fi
for round in 1 2; do
    "$tavelo" capture clipboard || fail "capture clipboard exited with $?"
    log_line "$copied" "$round"
    "$tavelo" capture edit || fail "capture edit exited with $?"
    log_line "Editor opened" "$round"
done
[ -z "$(strays)" ] || fail "captures left files: $(strays)"
if [ "$copied" = "Screenshot copied to clipboard via command" ]; then
    mimes=$(timeout 10 wl-paste --list-types) || fail "wl-paste could not read the clipboard"
    grep -qx "image/png" <<<"$mimes" || fail "the clipboard offers no image/png: $mimes"
fi

# A kept "Deny": the capture is refused at once and said why, and the next capture asks anew
# rather than never again.
permission_store SetPermission screenshot true screenshot "" "[\"no\"]" >/dev/null
"$tavelo" capture clipboard || fail "capture clipboard exited with $?"
log_line "does not allow Tavelo to take screenshots"
log_line "Deny"
permission_store SetPermission screenshot true screenshot "" "[\"yes\"]" >/dev/null
"$tavelo" capture clipboard 2>/dev/null || true
log_line "$copied" 3
[ -z "$(strays)" ] || fail "captures left files: $(strays)"

# Nothing kept (a new user, a fresh start): Tavelo says what the desktop is about to ask
# before it asks.
kill "$tavelo_pid"
wait "$tavelo_pid" 2>/dev/null || true
wait_until "! on_bus dev.tavelo.Tavelo" "the tray program to quit"
permission_store DeletePermission screenshot screenshot "" >/dev/null 2>&1
start_tavelo
"$tavelo" capture edit || fail "capture edit exited with $?"
log_line "The desktop will ask once whether Tavelo may take screenshots"
echo "PASS"
'
