# Sourced inside a script's private D-Bus session (dbus-run-session): the real desktop portal
# (xdg-desktop-portal with its GTK backend) answering org.freedesktop.portal.Settings, with
# GNOME's settings behind it in a dconf database of the test's home. The bus activates nothing,
# so dconf-service and both portal processes are started here, in the order they need each other.
# Needs DISPLAY (the GTK backend opens it) and WORK (logs).
# Usage: start_settings_portal prefer-dark|prefer-light|default; set_color_scheme the same.

settings_portal_pids=()

bus_has_name() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}

wait_for_bus_name() {
    for _ in $(seq 100); do
        bus_has_name "$1" && return 0
        sleep 0.1
    done
    echo "FAIL: nothing took $1 on the bus" >&2
    cat "$WORK"/portal-*.log >&2 || true
    exit 1
}

# The scheme as the portal reports it: 0 no preference, 1 dark, 2 light.
portal_color_scheme() {
    gdbus call --session --dest org.freedesktop.portal.Desktop \
        --object-path /org/freedesktop/portal/desktop \
        --method org.freedesktop.portal.Settings.Read org.freedesktop.appearance color-scheme \
        2>/dev/null | grep -o 'uint32 [0-9]*' | cut -d' ' -f2
}

set_color_scheme() {
    gsettings set org.gnome.desktop.interface color-scheme "$1"
}

start_settings_portal() {
    /usr/libexec/dconf-service >"$WORK/portal-dconf.log" 2>&1 &
    settings_portal_pids+=($!)
    wait_for_bus_name ca.desrt.dconf
    set_color_scheme "$1"
    # The GTK backend serves GNOME desktops only (UseIn=gnome).
    XDG_CURRENT_DESKTOP=GNOME /usr/libexec/xdg-desktop-portal-gtk >"$WORK/portal-gtk.log" 2>&1 &
    settings_portal_pids+=($!)
    wait_for_bus_name org.freedesktop.impl.portal.desktop.gtk
    XDG_CURRENT_DESKTOP=GNOME /usr/libexec/xdg-desktop-portal >"$WORK/portal-xdp.log" 2>&1 &
    settings_portal_pids+=($!)
    wait_for_bus_name org.freedesktop.portal.Desktop
    for _ in $(seq 100); do
        [ -n "$(portal_color_scheme)" ] && return 0
        sleep 0.1
    done
    echo "FAIL: the portal does not answer Settings.Read" >&2
    cat "$WORK"/portal-*.log >&2 || true
    exit 1
}

stop_settings_portal() {
    for pid in "${settings_portal_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    settings_portal_pids=()
}
