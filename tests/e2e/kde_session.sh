# Sourced by the KDE end-to-end scripts: a headless KDE Plasma desktop of our own, all removed on
# exit. A temporary home with its own private runtime directory, a private session bus, KWin on
# Wayland with a virtual screen and XWayland (KWin brings the global shortcut service, kglobalaccel,
# inside itself), kded5, and the desktop portal with its KDE backend. Every step waits on the bus
# name or socket that says it is ready.
# Usage: source kde_session.sh TAVELO WIDTHxHEIGHT [FAKE_KEYS]. Exits with 77 (the test is
# skipped) only when the KDE packages are not installed. Sets work, kde_log_dir and the environment
# of a Wayland client of that desktop; start_tavelo starts the tray program there, and with
# FAKE_KEYS (tests/support/kwin_fake_keys.c) press_keys presses keys as a keyboard would.

kde_tavelo=$(realpath "$1")
kde_size=$2
kde_fake_keys=${3:+$(realpath "$3")}
kde_kwin=$(command -v kwin_wayland || true)
kde_portal_backend=/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
kde_portal=/usr/libexec/xdg-desktop-portal
for program in "$kde_kwin" "$kde_portal_backend" "$kde_portal" "$(command -v kded5 || true)" \
    "$(command -v qdbus || true)" "$(command -v wl-paste || true)"; do
    if [ -z "$program" ] || [ ! -x "$program" ]; then
        echo "SKIP: the KDE desktop packages are not installed (kwin-wayland, kded5," \
            "xdg-desktop-portal-kde, qdbus-qt5, qtwayland5, wl-clipboard)" >&2
        exit 77
    fi
done

work=$(mktemp -d)
kde_log_dir=$work/logs
kde_pids=()
kde_cleanup() {
    local pid
    for ((i = ${#kde_pids[@]} - 1; i >= 0; i--)); do
        pid=${kde_pids[i]}
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${kde_pids[@]}"; do
        for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap kde_cleanup EXIT

export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
export XDG_STATE_HOME=$HOME/.local/state
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME/Desktop" "$HOME/Pictures/Styled" "$XDG_CONFIG_HOME/Tavelo" "$XDG_DATA_HOME/applications" \
    "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$kde_log_dir"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=KDE
export KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
export XDG_PICTURES_DIR=$HOME/Pictures
printf 'XDG_PICTURES_DIR="%s"\nXDG_DESKTOP_DIR="%s"\n' "$HOME/Pictures" "$HOME/Desktop" \
    >"$XDG_CONFIG_HOME/user-dirs.dirs"

# The program's desktop entry as an installation puts it, with the full path of the program
# under test: KWin lets a process capture the screen through ScreenShot2 when the entry whose
# Exec names its executable grants it.
sed -e "s|^Exec=tavelo|Exec=$kde_tavelo|" \
    "$(dirname "${BASH_SOURCE[0]}")/../../resources/dev.tavelo.Tavelo.desktop" \
    >"$XDG_DATA_HOME/applications/dev.tavelo.Tavelo.desktop"
# The key presser gets KWin's fake keyboard the same way: through an entry naming it.
if [ -n "$kde_fake_keys" ]; then
    printf '[Desktop Entry]\nType=Application\nName=Tavelo test keys\nExec=%s\nNoDisplay=true\n%s\n' \
        "$kde_fake_keys" "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input" \
        >"$XDG_DATA_HOME/applications/tavelo-test-keys.desktop"
fi
kbuildsycoca5 --noincremental >"$kde_log_dir/kbuildsycoca.log" 2>&1 || true

# A private session bus that can start only the portal's permission store on its own: nothing
# else installed on the machine is ever activated on it.
mkdir -p "$work/bus-services"
ln -s /usr/share/dbus-1/services/org.freedesktop.impl.portal.PermissionStore.service \
    "$work/bus-services/"
cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$XDG_RUNTIME_DIR</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$work/bus-services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
bus_info=$(dbus-daemon --config-file="$work/bus.conf" --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus_info" | sed -n 1p)
kde_pids+=("$(echo "$bus_info" | sed -n 2p)")

kde_fail() {
    echo "FAIL: $*" >&2
    for file in "$kde_log_dir"/*.log; do
        echo "--- $(basename "$file") ---" >&2
        tail -n 40 "$file" >&2
    done
    exit 1
}
bus_has_name() {
    qdbus "$1" / >/dev/null 2>&1
}
kde_wait_for_name() {
    for _ in $(seq 300); do
        bus_has_name "$1" && return 0
        sleep 0.1
    done
    kde_fail "nothing took $1 on the bus"
}

# KWin. Its file capability (raising resource limits) makes the kernel refuse to run it where
# capabilities cannot be granted, as in a container: a copy of the binary has none. OpenGL
# compositing (Mesa's software renderer here): KWin offers ScreenShot2 only with it.
cp "$kde_kwin" "$work/kwin_wayland"
QT_LOGGING_RULES="kwin_scripting.debug=true" "$work/kwin_wayland" --virtual --xwayland --width "${kde_size%x*}" \
    --height "${kde_size#*x}" --socket wayland-tavelo >"$kde_log_dir/kwin.log" 2>&1 &
kde_pids+=($!)
kde_wait_for_name org.kde.KWin
kde_wait_for_name org.kde.kglobalaccel
kde_wait_for_name org.kde.KWin.ScreenShot2
[ -S "$XDG_RUNTIME_DIR/wayland-tavelo" ] || kde_fail "KWin opened no Wayland socket"
export WAYLAND_DISPLAY=wayland-tavelo QT_QPA_PLATFORM=wayland

kded5 >"$kde_log_dir/kded5.log" 2>&1 &
kde_pids+=($!)
kde_wait_for_name org.kde.kded5

"$kde_portal_backend" >"$kde_log_dir/portal-kde.log" 2>&1 &
kde_pids+=($!)
kde_wait_for_name org.freedesktop.impl.portal.desktop.kde
"$kde_portal" >"$kde_log_dir/portal.log" 2>&1 &
kde_pids+=($!)
kde_wait_for_name org.freedesktop.portal.Desktop

# The tray program as a Wayland client of this desktop, its output in $log; sets tavelo_pid.
# Ready once it holds its instance name on the bus.
log=$work/tavelo.log
start_tavelo() {
    "$kde_tavelo" "$@" >>"$log" 2>&1 &
    tavelo_pid=$!
    kde_pids+=("$tavelo_pid")
    kde_wait_for_name dev.tavelo.Tavelo
}
stop_tavelo() {
    kill "$tavelo_pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$tavelo_pid" 2>/dev/null || return 0; sleep 0.1; done
    kde_fail "Tavelo did not quit"
}
# Waits up to 15 s for a command to succeed.
kde_wait_for() {
    for _ in $(seq 150); do
        if eval "$1" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    echo "--- tavelo.log ---" >&2
    cat "$log" >&2 || true
    kde_fail "timed out waiting for: $2"
}
# Runs a KWin script (JavaScript); what it prints with `out(...)` comes back on standard output,
# one print a line (KWin writes a script's prints to its log).
kwin_script() {
    # Unique without a counter: callers run it in subshells (pipelines), which keep no count.
    local marker="tavelo-script-$(date +%s%N)-$RANDOM"
    printf 'function out(text) { print("%s " + text); }\n%s\n' "$marker" "$1" >"$work/$marker.js"
    local id
    id=$(qdbus org.kde.KWin /Scripting org.kde.kwin.Scripting.loadScript "$work/$marker.js" "$marker")
    [ -n "$id" ] || return 1
    qdbus org.kde.KWin /Scripting org.kde.kwin.Scripting.start >/dev/null
    sleep 0.2
    qdbus org.kde.KWin /Scripting org.kde.kwin.Scripting.unloadScript "$marker" >/dev/null
    grep -o "$marker .*" "$kde_log_dir/kwin.log" | sed "s/^$marker //"
}
# The captions of the windows KWin shows, one a line.
window_captions() {
    kwin_script 'for (const w of workspace.clientList()) { out(w.caption); }'
}
# Closes the window of that caption as the window manager does (its close button, Alt+F4).
close_window() {
    kwin_script "for (const w of workspace.clientList()) { if (w.caption === \"$1\") { w.closeWindow(); out(\"closed\"); } }" |
        grep -q closed
}
# Presses keys by their Linux input event codes (29 Ctrl, 42 Shift, 56 Alt, 7 the 6 key, 8 the 7
# key), in order, and releases them in reverse.
press_keys() {
    "$kde_fake_keys" "$@" || kde_fail "KWin took no key presses"
}
