#!/usr/bin/env bash
# The idle tray program's memory when a large screenshot lands in a watched folder: resident
# (VmRSS) and peak (VmHWM) before, and after the watcher has offered it. Watching decodes
# nothing, so neither may grow by more than a few MB, however large the picture. Runs on Xvfb
# with a private D-Bus session and a real notification service (dunst); needs a Release build
# in build/ (scripts/build).
#
#   bench/desktop-screenshot-memory.sh [WIDTHxHEIGHT] [TAVELO] [FOLDER]
#
# Defaults: 6000x4000, build/tavelo, Pictures/Screenshots (relative to the test home). FOLDER
# Desktop compares with a build that watches the Desktop only.
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-6000x4000}
tavelo=$(realpath "${2:-build/tavelo}")
folder=${3:-Pictures/Screenshots}
source tests/e2e/desktop_session.sh 1366x768x24
printf '[General]\nshowHomeOnLogin=false\nsaveFolderBookmark4=@ByteArray(%s)\n' \
    "$HOME/Pictures/Styled" >"$XDG_CONFIG_HOME/Tavelo/Tavelo.conf"
mkdir -p "$HOME/$folder"
# A real screenshot scaled up, so the file compresses like one; written outside the watched
# folder and moved in whole, as the desktop's tools do.
convert resources/sample-screenshot.png -resize "$size!" -depth 8 "PNG24:$work/shot.png"

export TAVELO="$tavelo" WORK="$work" SIZE="$size" FOLDER="$HOME/$folder"
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
field() { awk -v f="$2:" "\$1 == f { printf \"%.1f\", \$2 / 1024 }" "/proc/$1/status"; }
wait_for() {
    for _ in $(seq 600); do
        if eval "$1" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    echo "timed out waiting for: $1" >&2
    cat "$WORK/tray.log" >&2
    exit 1
}
dunst >"$WORK/dunst.log" 2>&1 &
"$TAVELO" >"$WORK/tray.log" 2>&1 &
tray=$!
wait_for "grep -q \"Watching Desktop folder\" \"$WORK/tray.log\""
sleep 3
rss_idle=$(field $tray VmRSS)
hwm_idle=$(field $tray VmHWM)

mv "$WORK/shot.png" "$FOLDER/Screenshot From 2026-12-18 12-00-00.png"
wait_for "grep -q \"folder changed\" \"$WORK/tray.log\""
# Time for whatever the watcher does with the file (a build that decodes it takes seconds).
sleep 6
rss_after=$(field $tray VmRSS)
hwm_after=$(field $tray VmHWM)
kill $tray
wait $tray 2>/dev/null || true

python3 - "$SIZE" "$rss_idle" "$hwm_idle" "$rss_after" "$hwm_after" <<PY
import sys
size = sys.argv[1]
rss_idle, hwm_idle, rss_after, hwm_after = map(float, sys.argv[2:])
print(f"tray program with a {size} screenshot arriving:")
print(f"  VmRSS idle {rss_idle:.0f} MB, after the offer {rss_after:.0f} MB")
print(f"  VmHWM idle {hwm_idle:.0f} MB, after the offer {hwm_after:.0f} MB")
growth = max(rss_after - rss_idle, hwm_after - hwm_idle)
verdict = "ok" if growth <= 5 else "MISSED"
print(f"growth: {growth:.1f} MB (goal <= 5)  {verdict}")
PY
'
