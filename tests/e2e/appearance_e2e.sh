#!/usr/bin/env bash
# Light and dark end to end: the tray program and its editor on a real X server (Xvfb, openbox)
# with the real desktop portal on a private D-Bus session, GNOME's colour-scheme setting behind
# it. A dark desktop makes the home window and the editor dark from the start; switching the
# desktop makes them follow at once; "Light" chosen in the home window wins over the dark
# desktop. Without any portal the program starts as quickly, light.
# Usage: appearance_e2e.sh /path/to/tavelo
set -euo pipefail

tavelo=$(realpath "$1")
source "$(dirname "$0")/desktop_session.sh" 1366x768x24
start_window_manager
printf '[General]\nsaveFolderBookmark4=@ByteArray(%s)\n' "$HOME/Pictures/Styled" \
    >"$XDG_CONFIG_HOME/Tavelo/Tavelo.conf"
# Mid grey, neither light nor dark, so only the window around it tells the palette.
convert -size 800x500 xc:'#808080' "$work/picture.png"

PORTAL_SCRIPT=$(realpath "$(dirname "$0")/settings_portal.sh")
export TAVELO="$tavelo" WORK="$work" PORTAL_SCRIPT
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
source "$PORTAL_SCRIPT"
log=$WORK/tavelo.log
trap "stop_settings_portal" EXIT
home_window() { xdotool search --onlyvisible --name "^Tavelo Home\$" | head -n1; }
# The mean brightness (0 to 1) of a 16 × 16 patch of a window, at X Y from its top left;
# negative values count from the right or bottom edge.
brightness() {
    local x=$2 y=$3
    eval "$(xdotool getwindowgeometry --shell "$1")"
    [ "$x" -lt 0 ] && x=$((WIDTH + x))
    [ "$y" -lt 0 ] && y=$((HEIGHT + y))
    import -window root "$WORK/screen.png"
    convert "$WORK/screen.png" -crop "16x16+$((X + x))+$((Y + y))" -colorspace Gray \
        -format "%[fx:mean]" info:
}
is_dark() { awk -v b="$(brightness "$@")" "BEGIN { exit !(b < 0.3) }"; }
is_light() { awk -v b="$(brightness "$@")" "BEGIN { exit !(b > 0.8) }"; }
# The editor: the ground above the picture, below the toolbar; the home window: its top left.
editor_is() { is_$1 "$(editor_window)" 24 64; }
home_is() { is_$1 "$(home_window)" 8 8; }
export -f brightness is_dark is_light editor_is home_is home_window

start_settings_portal prefer-dark
[ "$(portal_color_scheme)" = 1 ] || fail "the portal does not say dark: $(portal_color_scheme)"

# The tray program shows its home window at start; the editor opens in the same process.
"$TAVELO" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "home_window" "the home window"
"$TAVELO" edit "$WORK/picture.png" 2>>"$WORK/tavelo.err" || fail "tavelo edit failed"
wait_for "editor_window" "the editor window"
sleep 0.5
wait_for "editor_is dark" "a dark editor on a dark desktop"
wait_for "home_is dark" "a dark home window on a dark desktop"
import -window root "$WORK/dark.png"

# The desktop switches while both windows are open.
set_color_scheme prefer-light
wait_for "editor_is light" "the editor to turn light with the desktop"
wait_for "home_is light" "the home window to turn light with the desktop"
set_color_scheme prefer-dark
wait_for "editor_is dark" "the editor to turn dark again"
wait_for "home_is dark" "the home window to turn dark again"

# "Light" in the home window (Alt+A reaches the choice; Down goes from System to Light) wins
# over the dark desktop, in both windows, at once.
xdotool windowactivate --sync "$(home_window)"
xdotool key --clearmodifiers alt+a
sleep 0.3
xdotool key Down
wait_for "home_is light" "the home window to turn light as chosen"
wait_for "editor_is light" "the editor to turn light as chosen"
[ "$(portal_color_scheme)" = 1 ] || fail "the desktop is no longer dark"
grep -qx "appearance=light" "$HOME/.config/Tavelo/Tavelo.conf" || fail "the choice is not stored"
# The desktop switching back and forth does not undo the choice.
set_color_scheme prefer-light
set_color_scheme prefer-dark
sleep 1
editor_is light || fail "a desktop switch undid the Light choice"
kill "$pid"
wait "$pid" 2>/dev/null || true

# The stored choice holds from the next start on: Dark over a light desktop.
sed -i "s/^appearance=light$/appearance=dark/" "$HOME/.config/Tavelo/Tavelo.conf"
set_color_scheme prefer-light
"$TAVELO" edit "$WORK/picture.png" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "editor_window" "the editor window with Dark chosen"
sleep 0.5
wait_for "editor_is dark" "Dark to win over the light desktop at start"
kill "$pid"
wait "$pid" 2>/dev/null || true

# No portal at all: the editor still opens, light (the usual default).
stop_settings_portal
sed -i "/^appearance=/d" "$HOME/.config/Tavelo/Tavelo.conf"
"$TAVELO" edit "$WORK/picture.png" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "editor_window" "the editor window without a portal"
wait_for "editor_is light" "a light editor without a portal"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "appearance end to end: ok"
'
