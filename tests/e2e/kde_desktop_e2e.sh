#!/usr/bin/env bash
# Tavelo on a real KDE Plasma desktop (KWin on Wayland, headless, with KDE's portal): its hot keys
# are bound by KWin's shortcut service and fire, survive a restart with the user's choices, and a
# capture reads the screen without the pointer and without leaving a file in Pictures.
# One desktop session serves every check.
# Usage: kde_desktop_e2e.sh /path/to/tavelo [/path/to/kwin_fake_keys]
set -euo pipefail

source "$(dirname "$0")/kde_session.sh" "$1" 1366x768 "${2:-}"
cat >"$XDG_CONFIG_HOME/Tavelo/Tavelo.conf" <<CONF
[General]
showHomeOnLogin=false
saveFolderBookmark4=@ByteArray($HOME/Pictures/Styled)
CONF

component=/component/tavelo
accel() { qdbus org.kde.kglobalaccel "$component" "org.kde.kglobalaccel.Component.$@"; }
# The keys kglobalaccel holds for one of our shortcuts, as Qt key codes.
keys_of() {
    qdbus --literal org.kde.kglobalaccel "$component" \
        org.kde.kglobalaccel.Component.allShortcutInfos |
        grep -o "\"$1\", [^]]*ai {[0-9, ]*}" | head -n1 | grep -o 'ai {[0-9, ]*}' | head -n1
}
logged() { grep -qF -- "$1" "$log"; }
editor_windows() { grep -c "Editor window shown" "$log" || true; }

start_tavelo
# KWin binds the three keys under the component named after the fixed session token, with
# Shift+digit as the symbol it types (Ctrl+Shift+6 arrives as Ctrl+^ on a US layout).
kde_wait_for "accel shortcutNames | grep -qx select-area" "the shortcuts in kglobalaccel"
ctrl=$((0x04000000))
for row in "take-screenshot-and-edit 0x5e" "copy-screenshot 0x26" "select-area 0x2a"; do
    set -- $row
    expected="ai {$((ctrl + $2))}"
    [ "$(keys_of "$1")" = "$expected" ] || kde_fail "$1 is bound to $(keys_of "$1"), not $expected"
done
grep -q "BindShortcuts called" "$kde_log_dir/portal-kde.log" && kde_fail "BindShortcuts was called: KDE opens System Settings for it"
pgrep -f kcmshell5 >/dev/null && kde_fail "System Settings opened uninvited"

# Ctrl+Shift+7 pressed on the keyboard (KWin matching the press itself, where the key presser is
# built; else the shortcut service as KWin calls it) takes a screenshot to the clipboard.
pictures_before=$(find "$HOME/Pictures" -type f | wc -l)
if [ -n "$kde_fake_keys" ]; then
    press_keys 29 42 8
else
    echo "note: no key presser built; the keys are invoked through kglobalaccel" >&2
    accel invokeShortcut copy-screenshot >/dev/null
fi
kde_wait_for "logged 'Screenshot copied to clipboard via hotkey'" "the clipboard capture"
wl-paste --list-types | grep -qx image/png || kde_fail "the clipboard offers no image/png"
wl-paste --type image/png >"$work/clip.png"
identify -format '%wx%h' "$work/clip.png" | grep -qx 1366x768 || kde_fail "the clipboard image is not the 1366x768 screen"
if [ -n "$kde_fake_keys" ]; then
    press_keys 29 42 7
else
    accel invokeShortcut take-screenshot-and-edit >/dev/null
fi
kde_wait_for "window_captions | grep -qx \"Style Screenshot\"" "the editor after the hot key"
[ "$(find "$HOME/Pictures" -type f | wc -l)" = "$pictures_before" ] || \
    kde_fail "a capture left a file in Pictures: $(find "$HOME/Pictures" -type f)"

# The third key, through the shortcut service as KWin calls it: the area selector covers the
# screen with KWin's picture of it; closed by the window manager, it ends the capture, and the
# next one runs.
close_window "Style Screenshot" || kde_fail "the editor could not be closed"
accel invokeShortcut select-area >/dev/null
kde_wait_for "window_captions | grep -qx 'Tavelo Area Selection'" "the area selector"
close_window "Tavelo Area Selection" || kde_fail "the selector could not be closed"
kde_wait_for "! window_captions | grep -qx 'Tavelo Area Selection'" "the selector to go"
"$kde_tavelo" capture edit >/dev/null 2>&1
kde_wait_for "window_captions | grep -qx 'Style Screenshot'" "the editor after a closed selector"
logged "KWin did not hand over" && kde_fail "KWin refused the screen although the entry grants it"
[ "$(find "$HOME/Pictures" -type f | wc -l)" = "$pictures_before" ] || \
    kde_fail "a capture left a file in Pictures: $(find "$HOME/Pictures" -type f)"

# The user picks another key for one shortcut in System Settings (which sets it through the
# shortcut service): Tavelo hears of it, and a restart keeps it and finds the same component.
gdbus call --session --dest org.kde.kglobalaccel --object-path /kglobalaccel \
    --method org.kde.KGlobalAccel.setForeignShortcut \
    "['tavelo', 'select-area', 'tavelo', 'Select Area']" "[$((0x0C000039))]" >/dev/null
kde_wait_for "[ \"\$(keys_of select-area)\" = 'ai {$((0x0C000039))}' ]" "the user's key for select-area"
kde_wait_for "logged 'The desktop binds \"Select Area\" to Ctrl+Alt+9'" "Tavelo to hear of the user's key"

# A restart finds the same component with the same keys, and adds no other.
components() { qdbus --literal org.kde.kglobalaccel /kglobalaccel allComponents | grep -o '/component/[A-Za-z0-9_]*' | sort; }
before_components=$(components)
before_keys=$(keys_of select-area)
stop_tavelo
start_tavelo
kde_wait_for "[ \"\$(grep -c 'Tavelo is listening' \"\$log\")\" = 2 ]" "the second start"
sleep 1
[ "$(components)" = "$before_components" ] || kde_fail "a restart changed the shortcut components"
[ "$(keys_of select-area)" = "$before_keys" ] || kde_fail "a restart lost the user's key: $(keys_of select-area)"
[ "$(keys_of copy-screenshot)" = "ai {$((ctrl + 0x26))}" ] || kde_fail "a restart changed the other keys"
pgrep -f kcmshell5 >/dev/null && kde_fail "System Settings opened uninvited"
echo "PASS"
