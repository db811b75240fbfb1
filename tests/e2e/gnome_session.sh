# Sourced by the GNOME end-to-end scripts: a headless GNOME Shell on Wayland with GNOME's own
# desktop portal, as a test user of its own (home, runtime directory 0700, system and session
# buses), all removed on exit. Exits with 77 (a skip) where GNOME is not installed.
# After sourcing: run `gnome_session SCRIPT` to run SCRIPT (bash) inside the session, with
# WAYLAND_DISPLAY, the session bus and $work set; inside it, `start_tavelo` starts the tray
# program and waits until it serves, and `capture_log_line TEXT` waits for a line of its log.

for program in gnome-shell /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gnome \
    dbus-daemon dbus-run-session gdbus gsettings wl-paste; do
    if ! command -v "$program" >/dev/null 2>&1 && [ ! -x "$program" ]; then
        echo "SKIP: $program is not installed" >&2
        exit 77
    fi
done

work=$(mktemp -d)
system_bus_pid=""
cleanup() {
    [ -n "$system_bus_pid" ] && kill "$system_bus_pid" 2>/dev/null || true
    # FUSE mounts of the document portal go with their session; wait for them to let go.
    for _ in $(seq 20); do
        rm -rf "$work" 2>/dev/null && break
        sleep 0.2
    done
}
trap cleanup EXIT

export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME/Desktop" "$HOME/Pictures/Styled" "$XDG_CONFIG_HOME/Tavelo" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# As on a real install: GNOME writes its screenshots to the XDG Pictures folder.
printf 'XDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_PICTURES_DIR="$HOME/Pictures"\n' \
    >"$XDG_CONFIG_HOME/user-dirs.dirs"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=gnome
export GSETTINGS_BACKEND=dconf NO_AT_BRIDGE=1

# Only GNOME's portal backends, as on a GNOME install: another desktop's backend installed on
# the same machine (KDE's) would otherwise be tried for what GNOME lacks.
mkdir -p "$work/portals"
for backend in gnome gtk; do
    [ -f "/usr/share/xdg-desktop-portal/portals/$backend.portal" ] &&
        ln -s "/usr/share/xdg-desktop-portal/portals/$backend.portal" "$work/portals/"
done
export XDG_DESKTOP_PORTAL_DIR=$work/portals

# GNOME Shell aborts without a system bus: a private one, with nothing on it.
cat >"$work/system-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/system-bus.conf" --fork --print-pid >"$work/system-bus.pid"
system_bus_pid=$(cat "$work/system-bus.pid")
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/system_bus_socket

# The helpers the scripts run inside the session.
gnome_session_helpers() {
    fail() {
        echo "FAIL: $*" >&2
        echo "--- program log ---" >&2
        cat "$work/tavelo.log" >&2 2>/dev/null || true
        echo "--- GNOME Shell log (end) ---" >&2
        tail -n 30 "$work/gnome-shell.log" >&2 2>/dev/null || true
        exit 1
    }
    wait_until() {  # CONDITION WHAT [TENTHS]
        for _ in $(seq "${3:-300}"); do
            if eval "$1" >/dev/null 2>&1; then return 0; fi
            sleep 0.1
        done
        fail "timed out waiting for: $2"
    }
    on_bus() {
        gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
            -m org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
    }
    permission_store() {
        gdbus call --session -d org.freedesktop.impl.portal.PermissionStore \
            -o /org/freedesktop/impl/portal/PermissionStore \
            -m "org.freedesktop.impl.portal.PermissionStore.$1" "${@:2}"
    }
    # The tray program, as a Wayland client of the shell; its log in $work/tavelo.log.
    start_tavelo() {
        QT_QPA_PLATFORM=wayland "$tavelo" >"$work/tavelo.log" 2>&1 &
        tavelo_pid=$!
        wait_until "on_bus dev.tavelo.Tavelo" "the tray program on the session bus"
    }
    # Waits for the COUNT-th line of the tray's log that holds TEXT.
    log_line() {  # TEXT [COUNT]
        wait_until "[ \$(grep -cF -- \"$1\" \"$work/tavelo.log\") -ge ${2:-1} ]" "log line: $1 (${2:-1})"
    }
}

# Runs SCRIPT inside a session bus with GNOME Shell up and its portal answering.
gnome_session() {
    export tavelo work
    export -f gnome_session_helpers
    dbus-run-session -- bash -euo pipefail -c '
        gnome_session_helpers
        gnome-shell --headless --wayland --no-x11 --virtual-monitor 1920x1080 \
            >"$work/gnome-shell.log" 2>&1 &
        shell_pid=$!
        trap "kill \$shell_pid 2>/dev/null || true; kill \${tavelo_pid:-} 2>/dev/null || true" EXIT
        # Ready once the shell serves its screenshots and its Wayland socket is there.
        wait_until "on_bus org.gnome.Shell.Screenshot && [ -S \"$XDG_RUNTIME_DIR/wayland-0\" ]" \
            "GNOME Shell" 200
        export WAYLAND_DISPLAY=wayland-0
        wait_until "gdbus call --session -d org.freedesktop.portal.Desktop \
            -o /org/freedesktop/portal/desktop -m org.freedesktop.DBus.Properties.Get \
            org.freedesktop.portal.Screenshot version" "the screenshot portal" 600
        '"$1"
}
