#!/usr/bin/env bash
# Times the tray program on a headless KDE Plasma desktop (KWin on Wayland with KDE's portal, the
# session of tests/e2e/kde_session.sh) at 1366 x 768, with the program already running:
#   hot key  -> editor window mapped   (Ctrl+Shift+6 pressed on KWin's fake keyboard where
#                                       build/tests/kwin_fake_keys is built, else the key invoked
#                                       through KWin's shortcut service)
#   `tavelo capture edit` -> editor    (the command handed to the running program)
#   hot key  -> screenshot on the clipboard (the log line once wl-copy holds it)
# Each figure is the median and the slowest of RUNS. Needs a Release build in build/.
#
#   bench/kde-capture-latency.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
fake_keys=""
[ -x build/tests/kwin_fake_keys ] && fake_keys=build/tests/kwin_fake_keys
source tests/e2e/kde_session.sh build/bin/tavelo 1366x768 "$fake_keys"
cat >"$XDG_CONFIG_HOME/Tavelo/Tavelo.conf" <<CONF
[General]
showHomeOnLogin=false
saveFolderBookmark4=@ByteArray($HOME/Pictures/Styled)
CONF

# A KWin script that notes each new editor window in KWin's log and closes it again.
cat >"$work/editors.js" <<'JS'
workspace.clientAdded.connect(function (window) {
    if (window.caption === "Style Screenshot") {
        print("tavelo-editor-mapped");
        window.closeWindow();
    }
});
JS
qdbus org.kde.KWin /Scripting org.kde.kwin.Scripting.loadScript "$work/editors.js" editors >/dev/null
qdbus org.kde.KWin /Scripting org.kde.kwin.Scripting.start >/dev/null

start_tavelo
kde_wait_for "qdbus org.kde.kglobalaccel /component/tavelo org.kde.kglobalaccel.Component.shortcutNames | grep -qx select-area" "the hot keys"
sleep 1

now_ms() { date +%s%3N; }
# Runs $2 and waits until the file $3 has more lines matching $4 than before; prints milliseconds.
time_until() {
    local before start
    before=$(grep -c -- "$4" "$3" || true)
    start=$(now_ms)
    eval "$2" >/dev/null
    for _ in $(seq 3000); do
        [ "$(grep -c -- "$4" "$3" || true)" -gt "$before" ] && { echo $(($(now_ms) - start)); return; }
        sleep 0.005
    done
    echo "timeout"
}
report() {
    local label=$1
    shift
    sort -n | awk -v label="$label" '{ v[NR] = $1 } END {
        printf "%-40s median %5d ms   slowest %5d ms   (%d runs)\n", label, v[int((NR + 1) / 2)], v[NR], NR }'
}
# The command that presses a key: its event codes on the fake keyboard, else its shortcut name.
key() {
    if [ -n "$kde_fake_keys" ]; then
        echo "$kde_fake_keys $2"
    else
        echo "qdbus org.kde.kglobalaccel /component/tavelo org.kde.kglobalaccel.Component.invokeShortcut $1"
    fi
}

for _ in $(seq "$runs"); do
    time_until editor "$(key take-screenshot-and-edit "29 42 7")" "$kde_log_dir/kwin.log" tavelo-editor-mapped
    sleep 0.5
done | report "hot key -> editor"
for _ in $(seq "$runs"); do
    time_until editor "build/bin/tavelo capture edit" "$kde_log_dir/kwin.log" tavelo-editor-mapped
    sleep 0.5
done | report "tavelo capture edit -> editor"
for _ in $(seq "$runs"); do
    time_until clipboard "$(key copy-screenshot "29 42 8")" "$log" "copied to clipboard via hotkey"
    sleep 0.5
done | report "hot key -> clipboard"
grep -q "KWin did not hand over" "$log" && echo "note: KWin refused the screen; the portal served" >&2
exit 0
