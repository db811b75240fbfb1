#!/usr/bin/env bash
# The first save and Save As end to end, under openbox on a real X server (Xvfb) at 1366 × 768
# with a private D-Bus session. With no save folder yet, Ctrl+S asks for one: the chooser is
# transient for the editor (which floats above other windows), stacked above it, takes the
# pointer and the keys, and opens in the Pictures folder. Ctrl+Shift+S ("Save As…") asks for a
# name over the editor: an unknown extension is refused in words and writes nothing, and a .jpg
# name writes a JPEG of the full styled picture.
# Usage: first_save_e2e.sh /path/to/tavelo
set -euo pipefail

tavelo=$(realpath "$1")
source "$(dirname "$0")/desktop_session.sh" 1366x768x24
start_window_manager
printf '[General]\nshowHomeOnLogin=false\n' >"$XDG_CONFIG_HOME/Tavelo/Tavelo.conf"
convert -size 800x500 xc:'#f2f2ee' "$work/picture.png"
mkdir -p "$work/out"

export TAVELO="$tavelo" WORK="$work"
dbus-run-session --config-file="$private_bus_config" -- bash -euo pipefail -c '
log=$WORK/tavelo.log
hex() { printf "0x%x" "$1"; }
dialog_named() { xdotool search --onlyvisible --name "^$1\$" | head -n1; }
# The dialog belongs to the editor, is stacked above it and gets what the user does.
check_dialog_over_editor() {
    local dialog=$1 editor=$2 what=$3
    xprop -id "$dialog" WM_TRANSIENT_FOR | grep -q "window id # $(hex "$editor")$" ||
        fail "$what is not transient for the editor: $(xprop -id "$dialog" WM_TRANSIENT_FOR)"
    local stacking
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed "s/.*# //; s/,//g")
    local -a order=($stacking)
    local top=${order[${#order[@]}-1]}
    [ "$((top))" -eq "$dialog" ] ||
        fail "$what is not the top window (stacking bottom to top: $stacking; dialog $(hex "$dialog"), editor $(hex "$editor"))"
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    sleep 0.2
    eval "$(xdotool getmouselocation --shell)"
    # The top-level window there: the dialog or the frame the window manager put it in.
    local frames=" $dialog " parent=$dialog tree
    while :; do
        tree=$(xwininfo -tree -id "$parent")
        parent=$(sed -n "s/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p" <<<"$tree")
        frames+="$((parent)) "
        [[ "$(xwininfo -tree -id "$parent")" == *"Parent window id: "*"(the root window)"* ]] && break
    done
    [[ "$frames" == *" $WINDOW "* ]] ||
        fail "the pointer over $what is over window $(hex "$WINDOW"), not the dialog (frames:$frames)"
    [ "$(xdotool getactivewindow)" -eq "$dialog" ] || fail "$what does not have the keys"
}

# The first Ctrl+S: no save folder yet.
"$TAVELO" edit "$WORK/picture.png" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "editor_window" "the editor window"
editor=$(editor_window)
xdotool windowactivate --sync "$editor"
xprop -id "$editor" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the editor does not float"
xdotool key ctrl+s
wait_for "dialog_named \"Choose a folder to save screenshots\"" "the folder chooser"
chooser=$(dialog_named "Choose a folder to save screenshots")
sleep 0.5
import -window root "$WORK/chooser.png"
check_dialog_over_editor "$chooser" "$editor" "the folder chooser"
[ -n "${SCREENSHOTS:-}" ] && cp "$WORK/chooser.png" "$SCREENSHOTS/first-save-chooser.png"
# Enter takes the folder the chooser opened in.
xdotool key Return
wait_for "ls \"$HOME/Pictures\" | grep -q \"^Styled Screenshot .*\\.png$\"" "the picture in Pictures"
grep -qxF "✅ Saved screenshot folder: $HOME/Pictures" "$log" || fail "Pictures was not the folder chosen"
grep -qF "saveFolderBookmark4=@ByteArray($HOME/Pictures)" "$XDG_CONFIG_HOME/Tavelo/Tavelo.conf" ||
    fail "the folder is not remembered"
wait_for "! kill -0 $pid" "the editor to close after the save"
wait "$pid" || fail "tavelo edit exited with $?"

# Save As: refused for an unknown extension, then a JPEG.
"$TAVELO" edit "$WORK/picture.png" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "editor_window" "the second editor window"
editor=$(editor_window)
xdotool windowactivate --sync "$editor"
save_as() {
    xdotool key ctrl+shift+s
    wait_for "dialog_named \"Save Image As\"" "the Save As dialog"
    dialog=$(dialog_named "Save Image As")
    sleep 0.5
    check_dialog_over_editor "$dialog" "$editor" "the Save As dialog"
    xdotool key ctrl+a
    xdotool type --delay 5 "$1"
    xdotool key Return
}
save_as "$WORK/out/report.gif"
wait_for "grep -q \"does not write “.gif” files\" \"$log\"" "the refusal of .gif"
[ -z "$(ls "$WORK/out")" ] || fail "something was written: $(ls "$WORK/out")"
kill -0 "$pid" || fail "the editor closed after a refused save"
sleep 0.3
save_as "$WORK/out/report.jpg"
wait_for "[ -s \"$WORK/out/report.jpg\" ]" "the JPEG"
wait_for "! kill -0 $pid" "the editor to close after Save As"
[ "$(identify -format "%m %w %h" "$WORK/out/report.jpg")" = "JPEG 1077 691" ] ||
    fail "not the full styled JPEG: $(identify "$WORK/out/report.jpg")"
grep -qxF "✅ Successfully saved styled image to $WORK/out/report.jpg" "$log" || fail "no success line"
[ "$(ls "$WORK/out")" = "report.jpg" ] || fail "stray files: $(ls "$WORK/out")"
# At scale 2 the dialog still fits on the 1366 × 768 screen, its format choice and Cancel
# within reach; cancelled, it writes nothing and the editor stays.
QT_SCALE_FACTOR=2 "$TAVELO" edit "$WORK/picture.png" >"$log" 2>"$WORK/tavelo.err" &
pid=$!
wait_for "editor_window" "the editor window at scale 2"
editor=$(editor_window)
xdotool windowactivate --sync "$editor"
xdotool key ctrl+shift+s
wait_for "dialog_named \"Save Image As\"" "the Save As dialog at scale 2"
dialog=$(dialog_named "Save Image As")
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$dialog")"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1366 ] && [ $((Y + HEIGHT)) -le 768 ] ||
    fail "the dialog at scale 2 does not fit on the screen: ${WIDTH}x${HEIGHT}+${X}+${Y}"
xdotool key Escape
wait_for "[ -z \"\$(dialog_named \"Save Image As\")\" ]" "the dialog to close"
sleep 0.5
kill -0 "$pid" || fail "the editor closed after a cancelled Save As"
[ "$(ls "$WORK/out")" = "report.jpg" ] || fail "a cancelled Save As wrote: $(ls "$WORK/out")"
xdotool windowactivate --sync "$editor"
xdotool key ctrl+w
wait_for "! kill -0 $pid" "the editor to close"
echo "first save end to end: ok"
'
