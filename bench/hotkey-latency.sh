#!/usr/bin/env bash
# Times the tray program from a hot key to the editor window mapped and to image/png offered on
# the clipboard, under Xvfb at 1920 x 1080 with the program already running: once reading the
# screen in process, once with the capture tool (maim) as before, in the same run.
# Needs a Release build in build/ with the probe (scripts/build, then
# cmake --build build --target HotkeyLatencyProbe).
#
#   bench/hotkey-latency.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
tavelo=$PWD/build/tavelo
probe=$PWD/build/bench/HotkeyLatencyProbe
for tool in "$tavelo" "$probe" dbus-run-session Xvfb maim; do
  command -v "$tool" >/dev/null || { echo "missing $tool (run scripts/deps and scripts/build)" >&2; exit 1; }
done

source tests/e2e/desktop_session.sh 1920x1080x24
# Something to look at, so a capture is not a flat black screen.
if command -v convert >/dev/null; then
  convert resources/sample-screenshot.png -resize '1920x1080!' "$work/background.png"
  display -window root "$work/background.png" 2>/dev/null || true
fi
cat >"$XDG_CONFIG_HOME/Tavelo/Tavelo.conf" <<CONF
[General]
showHomeOnLogin=false
saveFolderBookmark4=@ByteArray($HOME/Pictures/Styled)
CONF

export TAVELO="$tavelo" PROBE="$probe" RUNS="$runs" WORK="$work"
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
measure() {
    local label=$1 log=$WORK/$2.log
    shift 2
    env "$@" "$TAVELO" >"$log" 2>&1 &
    local pid=$!
    for _ in $(seq 150); do
        grep -q "Watching Desktop folder" "$log" && break
        sleep 0.1
    done
    sleep 1  # the rest of start-up (tray, hot keys) settles
    echo "== $label"
    "$PROBE" editor "$RUNS"
    "$PROBE" clipboard "$RUNS"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}
measure "in process (xcb)" inprocess
measure "capture tool (maim), as before" tool TAVELO_SCREEN_READER=none
'
