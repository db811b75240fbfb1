# Sourced by the end-to-end scripts: a temporary home with the XDG folders and a private
# runtime directory, and an X server (Xvfb) of our own, all removed on exit.
# Usage: source desktop_session.sh SCREEN [XVFB OPTIONS] (for example 1280x800x24, or with a
# second X screen: 1280x800x24 -screen 1 320x200x24); sets work and DISPLAY, and
# private_bus_config, the configuration for the script's `dbus-run-session --config-file`: a
# session bus on which nothing installed (portal, notification daemon) is activated.

private_bus_config=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../support/private-session-bus.conf")
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME/Desktop" "$HOME/Pictures/Styled" "$XDG_CONFIG_HOME/Tavelo" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER

# Xvfb picks a free display number and writes it to the descriptor. It keeps what is on the
# screen when the last client leaves, as a desktop's server does (a short-lived command may be
# the only client).
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "$1" "${@:2}" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"

# A window manager on that server, for what only shows with one: stacking, transient dialogs,
# focus given on map. Call before starting the program; openbox is ready once it holds the
# selection WM_S0.
start_window_manager() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
        sleep 0.1
    done
    echo "FAIL: openbox did not start" >&2
    cat "$work/openbox.log" >&2
    exit 1
}

# Checks the editor scripts share, exported so that the `bash -c` they run under
# dbus-run-session has them too. `fail` shows the program's output ($log and $WORK/tavelo.err).
fail() {
    echo "FAIL: $*" >&2
    echo "--- program log ---" >&2
    cat "$log" "$WORK/tavelo.err" >&2 || true
    exit 1
}
wait_for() {
    for _ in $(seq 150); do
        if eval "$1" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    fail "timed out waiting for: $2"
}
# Only once it is mapped does the window take the focus and keys.
editor_window() { xdotool search --onlyvisible --name "^Style Screenshot\$" | head -n1; }
# The settings the editor scripts start from: no home window at start and a save folder already
# chosen ($HOME/Pictures/Styled), so no folder question comes up; each argument is one more line.
write_settings() {
    {
        printf '[General]\nshowHomeOnLogin=false\nsaveFolderBookmark4=@ByteArray(%s)\n' \
            "$HOME/Pictures/Styled"
        if [ $# -gt 0 ]; then printf '%s\n' "$@"; fi
    } >"$XDG_CONFIG_HOME/Tavelo/Tavelo.conf"
}
# The box W H X Y that exactly the colour $2 covers in picture $1.
colour_box() {
    convert "$1" -alpha off -fill black +opaque "$2" -fill white -opaque "$2" -format "%@" info: |
        tr "x+" "  "
}
export -f fail wait_for editor_window write_settings colour_box
