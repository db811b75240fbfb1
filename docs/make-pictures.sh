#!/usr/bin/env bash
# Makes the editor and home window pictures of the README, as a user sees them: Tavelo on its own
# X server (Xvfb) under openbox, the real desktop portal saying light or dark on a private D-Bus
# session, the sample screenshot with an arrow and a numbered step drawn on it.
#   editor-light.png, editor-dark.png           a 1680 × 1050 screen
#   editor-1366-light.png, editor-1366-dark.png a 1366 × 768 laptop screen
#   editor-scale2-light.png, editor-scale2-dark.png   2732 × 1536 at scale 2 (QT_SCALE_FACTOR=2)
#   home-light.png, home-dark.png               the home window
# Usage: docs/make-pictures.sh [path/to/tavelo]   (default build/bin/tavelo); needs scripts/deps.
# ONLY=editor or ONLY=home makes only those.
set -euo pipefail

docs=$(realpath "$(dirname "$0")")
e2e=$(realpath "$docs/../tests/e2e")
tavelo=$(realpath "${1:-$docs/../build/bin/tavelo}")
sample=$(realpath "$docs/../resources/sample-screenshot.png")
[ -x "$tavelo" ] || { echo "no program at $tavelo: build it first (scripts/build)" >&2; exit 1; }

# One picture: SCREEN SCALE SCHEME WHAT OUTPUT (WHAT: editor or home).
picture() {
    (
        source "$e2e/desktop_session.sh" "$1x24"
        start_window_manager
        # A save folder already chosen: otherwise the tray program asks for one at start.
        printf '[General]\nshowHomeOnLogin=%s\nsaveFolderBookmark4=@ByteArray(%s)\n' \
            "$([ "$4" = home ] && echo true || echo false)" "$HOME/Pictures" \
            >"$XDG_CONFIG_HOME/Tavelo/Tavelo.conf"
        export TAVELO="$tavelo" WORK="$work" SAMPLE="$sample" SCALE="$2" SCHEME="$3" WHAT="$4" \
            OUT="$docs/$5" PORTAL_SCRIPT="$e2e/settings_portal.sh" log="$work/tavelo.log"
        dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
source "$PORTAL_SCRIPT"
trap "stop_settings_portal" EXIT
start_settings_portal "prefer-$SCHEME"
export QT_SCALE_FACTOR=$SCALE
if [ "$WHAT" = home ]; then
    "$TAVELO" >"$log" 2>"$WORK/tavelo.err" &
    pid=$!
    wait_for "xdotool search --onlyvisible --name \"^Tavelo Home\\$\"" "the home window"
    window=$(xdotool search --onlyvisible --name "^Tavelo Home\$" | head -n1)
else
    "$TAVELO" edit "$SAMPLE" >"$log" 2>"$WORK/tavelo.err" &
    pid=$!
    wait_for "editor_window" "the editor window"
    window=$(editor_window)
    xdotool windowactivate --sync "$window"
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The preview fills the left of the window, beside the panel; the drawing goes by fractions
    # of it, so it lands on the picture whatever the screen.
    left=$((WIDTH - 470 * SCALE))
    at() { echo $((X + left * $1 / 100)) $((Y + HEIGHT * $2 / 100)); }
    xdotool key n
    xdotool mousemove $(at 58 38) click 1
    xdotool key a
    read -r ax ay <<<"$(at 34 64)"
    read -r bx by <<<"$(at 54 42)"
    xdotool mousemove "$ax" "$ay" mousedown 1
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((ax + (bx - ax) * i / 8)) $((ay + (by - ay) * i / 8))
        sleep 0.03
    done
    xdotool mouseup 1
    xdotool key v
    xdotool mousemove $(at 95 8)
fi
sleep 1.5
# The window as the X server has it, without the frame around it.
import -window "$window" "$OUT"
echo "$(basename "$OUT"): $(identify -format "%w × %h" "$OUT")"
kill "$pid"
wait "$pid" 2>/dev/null || true
'
    )
}

for scheme in light dark; do
    if [ "${ONLY:-editor}" = editor ]; then
        picture 1680x1050 1 "$scheme" editor "editor-$scheme.png"
        picture 1366x768 1 "$scheme" editor "editor-1366-$scheme.png"
        picture 2732x1536 2 "$scheme" editor "editor-scale2-$scheme.png"
    fi
    if [ "${ONLY:-home}" = home ]; then
        picture 1366x1000 1 "$scheme" home "home-$scheme.png"
    fi
done
