#!/usr/bin/env bash
# Times captures on a headless GNOME Shell with its own portal (the session of the GNOME
# end-to-end test): `tavelo capture edit` until the running tray program has the editor up,
# `tavelo capture clipboard` until the picture has been handed to the clipboard, and, to say
# where the time goes, the portal alone: from the request until GNOME has written its file.
# Usage: bench/gnome-capture-latency.sh /path/to/tavelo [ROUNDS]
set -euo pipefail

tavelo=$(realpath "$1")
rounds=${2:-5}
source "$(dirname "$0")/../tests/e2e/gnome_session.sh"
printf '[General]\nshowHomeOnLogin=false\nsaveFolderBookmark4=@ByteArray(%s)\n' \
    "$HOME/Pictures/Styled" >"$XDG_CONFIG_HOME/Tavelo/Tavelo.conf"
export rounds

gnome_session '
now() { date +%s%N; }
milliseconds() { echo $(( ($2 - $1) / 1000000 )); }
lines() { grep -cF -- "$1" "$work/tavelo.log" || true; }
# Runs the command, then waits for one more log line holding TEXT; prints the milliseconds.
timed() {  # TEXT COMMAND...
    local before start
    before=$(lines "$1")
    start=$(now)
    "${@:2}" >/dev/null
    while [ "$(lines "$1")" -le "$before" ]; do sleep 0.005; done
    milliseconds "$start" "$(now)"
}
summary() {  # NAME VALUES...
    local sorted
    sorted=$(printf "%s\n" "${@:2}" | sort -n)
    printf "%-34s median %5d ms   min %5d ms   max %5d ms   (%d rounds)\n" "$1" \
        "$(sed -n "$(( ($# - 1 + 1) / 2 ))p" <<<"$sorted")" "$(head -n1 <<<"$sorted")" \
        "$(tail -n1 <<<"$sorted")" "$(( $# - 1 ))"
}

permission_store SetPermission screenshot true screenshot "" "[\"yes\"]" >/dev/null
portal=()
for _ in $(seq "$rounds"); do
    rm -f "$HOME"/Pictures/Screenshot*.png
    start=$(now)
    gdbus call --session -d org.freedesktop.portal.Desktop -o /org/freedesktop/portal/desktop \
        -m org.freedesktop.portal.Screenshot.Screenshot "" "{}" >/dev/null
    until compgen -G "$HOME/Pictures/Screenshot*.png" >/dev/null; do sleep 0.005; done
    portal+=("$(milliseconds "$start" "$(now)")")
    # The shell finishes its operation a little after the file is there; one at a time.
    sleep 1
done
rm -f "$HOME"/Pictures/Screenshot*.png

start_tavelo
edit=() clipboard=()
for _ in $(seq "$rounds"); do
    edit+=("$(timed "Editor opened" "$tavelo" capture edit)")
    clipboard+=("$(timed "to clipboard via command" "$tavelo" capture clipboard)")
done
summary "portal: request -> file written" "${portal[@]}"
summary "capture edit -> editor shown" "${edit[@]}"
summary "capture clipboard -> handed over" "${clipboard[@]}"
'
