#!/usr/bin/env bash
# `tavelo capture` with its options end to end: a real X server (Xvfb) showing a known picture
# on the root window, a private D-Bus session with no tray program, the screen read in process.
# Usage: capture_command_e2e.sh /path/to/tavelo
set -euo pipefail

tavelo=$(realpath "$1")
# A second X screen of the same display (":N.1"), with pixels of its own.
source "$(dirname "$0")/desktop_session.sh" 640x400x24 -screen 1 320x200x24
export TAVELO="$tavelo" WORK="$work"
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# Pixels that differ between two pictures (ImageMagick counts them on stderr).
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
# The root window shows PICTURE (the same size as the screen) until it is set again.
# display returns 1 even when it has set the picture of the root window.
show() {
    display -window root "$1" || true
    sleep 0.3
}

# A picture with no repeats, so a region taken a pixel off shows.
convert -size 640x400 -seed 7 plasma:fractal -depth 8 "$WORK/pattern.png"
convert -size 640x400 xc:"#2080C0" -depth 8 "$WORK/plain.png"
show "$WORK/pattern.png"

# --region with --raw: the PNG on standard output holds exactly those pixels of the screen.
"$TAVELO" capture edit --region 37,21,150,90 --raw >"$WORK/raw.png" 2>"$WORK/raw.err" ||
    fail "capture --raw exited with $?: $(cat "$WORK/raw.err")"
convert "$WORK/pattern.png" -crop 150x90+37+21 +repage "$WORK/expected.png"
[ "$(identify -format %wx%h "$WORK/raw.png")" = 150x90 ] || fail "the raw capture is $(identify -format %wx%h "$WORK/raw.png")"
[ "$(differing "$WORK/raw.png" "$WORK/expected.png")" = 0 ] ||
    fail "$(differing "$WORK/raw.png" "$WORK/expected.png") pixels of the region differ from the screen"
[ ! -s "$WORK/raw.err" ] || fail "stderr: $(cat "$WORK/raw.err")"

# --screen 0 is the primary screen; without --region the whole of it.
"$TAVELO" capture edit --screen 0 --raw >"$WORK/screen.png" || fail "capture --screen 0 exited with $?"
[ "$(differing "$WORK/screen.png" "$WORK/pattern.png")" = 0 ] ||
    fail "screen 0 differs from the screen in $(differing "$WORK/screen.png" "$WORK/pattern.png") pixels"

# --screen 1 is the second X screen: its own pixels, not the primary screen'"'"'s.
convert -size 320x200 xc:"#C04020" -depth 8 "$WORK/screen1-expected.png"
DISPLAY=$DISPLAY.1 display -window root "$WORK/screen1-expected.png" || true
sleep 0.3
"$TAVELO" capture edit --screen 1 --raw >"$WORK/screen1.png" || fail "capture --screen 1 exited with $?"
[ "$(identify -format %wx%h "$WORK/screen1.png")" = 320x200 ] ||
    fail "screen 1 was taken as $(identify -format %wx%h "$WORK/screen1.png")"
[ "$(differing "$WORK/screen1.png" "$WORK/screen1-expected.png")" = 0 ] ||
    fail "screen 1 differs from its root window in $(differing "$WORK/screen1.png" "$WORK/screen1-expected.png") pixels"

# --path DIR: one file of the usual name, the screenshot styled (larger than the screen), and no
# editor: the command returns by itself and prints where the file went.
mkdir "$WORK/shots"
saved=$(timeout 60 "$TAVELO" capture edit --path "$WORK/shots") || fail "capture --path exited with $?"
files=("$WORK"/shots/*)
[ "${#files[@]}" = 1 ] || fail "capture --path wrote ${#files[@]} files"
[ "$saved" = "${files[0]}" ] || fail "printed \"$saved\" for ${files[0]}"
[[ "$(basename "$saved")" =~ ^Styled\ Screenshot\ [0-9]{4}-[0-9]{2}-[0-9]{2}\ at\ [0-9]{2}\.[0-9]{2}\.[0-9]{2}\.png$ ]] ||
    fail "unexpected file name $(basename "$saved")"
read -r width height < <(identify -format "%w %h\n" "$saved")
[ "$width" -gt 640 ] && [ "$height" -gt 400 ] || fail "the saved screenshot is ${width}x$height, not styled"
xdotool search --name "^Style Screenshot\$" >/dev/null 2>&1 && fail "an editor window is open"
# A second one in the same second gets a name of its own.
"$TAVELO" capture edit --path "$WORK/shots" >/dev/null || fail "second capture --path failed"
[ "$(ls "$WORK/shots" | wc -l)" = 2 ] || fail "the second capture replaced the first"
# A file name picks the format.
"$TAVELO" capture area --region 0,0,64,32 -p "$WORK/area.jpg" >/dev/null || fail "capture -p area.jpg failed"
[ "$(identify -format %m "$WORK/area.jpg")" = JPEG ] || fail "area.jpg is not a JPEG"

# --delay: the capture is taken after the wait, not before. The screen changes early in the wait;
# the capture shows the new picture.
start=$(date +%s%N)
"$TAVELO" capture edit --delay 2 --region 100,100,20,20 --raw >"$WORK/delayed.png" &
capture=$!
sleep 0.5
show "$WORK/plain.png"
wait "$capture" || fail "capture --delay exited with $?"
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
[ "$elapsed_ms" -ge 2000 ] || fail "capture --delay 2 returned after $elapsed_ms ms"
[ "$(convert "$WORK/delayed.png" -format "%[pixel:p{5,5}]" info:)" = "srgb(32,128,192)" ] ||
    fail "the delayed capture shows $(convert "$WORK/delayed.png" -format "%[pixel:p{5,5}]" info:)"

# What cannot be captured fails with one line and status 1; a wrong value is a usage error
# (status 2, one line); nothing is written either way.
expect() {
    local status=$1; shift
    set +e
    "$TAVELO" "$@" >"$WORK/out" 2>"$WORK/err"
    local got=$?
    set -e
    [ "$got" = "$status" ] || fail "tavelo $* exited with $got, not $status: $(cat "$WORK/err")"
    [ "$(wc -l <"$WORK/err")" = 1 ] || fail "tavelo $* wrote $(wc -l <"$WORK/err") lines to stderr"
    [ ! -s "$WORK/out" ] || fail "tavelo $* wrote to stdout"
}
expect 1 capture edit --screen 3 --raw
expect 1 capture edit --region 600,300,100,200 --raw
expect 2 capture edit --region 1,2,3 --raw
expect 2 capture edit --delay soon
expect 2 capture clipboard --raw
expect 2 capture edit -p "$WORK/shot.gif"
[ "$(ls "$WORK/shots" | wc -l)" = 2 ] || fail "a failed capture left a file"

# Every command answers --help on stdout; -v is --version.
for command in capture edit style text; do
    "$TAVELO" "$command" --help >"$WORK/help" || fail "tavelo $command --help exited with $?"
    grep -q "^Usage: tavelo $command" "$WORK/help" || fail "tavelo $command --help: $(head -1 "$WORK/help")"
done
[ "$("$TAVELO" -v)" = "$("$TAVELO" --version)" ] || fail "-v is not --version"
'
echo "capture command end to end: ok"
