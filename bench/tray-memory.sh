#!/usr/bin/env bash
# The tray program's resident memory: idle, with a large screenshot open in the editor, and after
# the editor has closed (goal: back within 50 MB of idle). Runs on Xvfb with a private D-Bus
# session; needs a Release build in build/ (scripts/build).
#
#   bench/tray-memory.sh [WIDTHxHEIGHT]   (default 5120x2880)
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-5120x2880}
tavelo=$PWD/build/tavelo
source tests/e2e/desktop_session.sh 1600x1000x24
printf '[General]\nshowHomeOnLogin=false\nsaveFolderBookmark4=@ByteArray(%s)\n' \
    "$HOME/Pictures/Styled" >"$XDG_CONFIG_HOME/Tavelo/Tavelo.conf"
convert resources/sample-screenshot.png -resize "$size!" -depth 8 "PNG24:$work/shot.png"

export TAVELO="$tavelo" WORK="$work"
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
rss() { awk "/^VmRSS/ { printf \"%.1f\", \$2 / 1024 }" "/proc/$1/status"; }
wait_for() {
    for _ in $(seq 600); do
        if eval "$1" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    echo "timed out waiting for: $1" >&2
    exit 1
}
editor_window() { xdotool search --onlyvisible --name "^Style Screenshot\$" | head -n1; }
settle() { sleep 3; }

"$TAVELO" >"$WORK/tray.log" 2>&1 &
tray=$!
wait_for "dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetNameOwner string:dev.tavelo.Tavelo"
settle
idle=$(rss $tray)

"$TAVELO" edit "$WORK/shot.png"
wait_for "editor_window"
settle
open=$(rss $tray)

# Ctrl+S saves the styled picture and closes the editor.
xdotool windowfocus --sync "$(editor_window)"
xdotool key ctrl+s
wait_for "! editor_window"
settle
closed=$(rss $tray)
kill $tray
wait $tray 2>/dev/null || true

python3 - "$idle" "$open" "$closed" <<PY
import sys
idle, open_, closed = map(float, sys.argv[1:])
print(f"tray program RSS: idle {idle:.0f} MB, editor open {open_:.0f} MB, after close {closed:.0f} MB")
verdict = "ok" if closed - idle <= 50 else "MISSED"
print(f"after close - idle: {closed - idle:.0f} MB (goal <= 50)  {verdict}")
PY
'
