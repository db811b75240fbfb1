#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: every file a desktop expects, valid under the
# freedesktop validators, and a program that runs from there with nothing of the build or source
# tree compiled in.
# Usage: install_tree_test.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/checks.sh"
build=$(realpath "$1")
source=$(realpath "$2")
id=dev.tavelo.Tavelo

prefix=$work/opt/tavelo
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
}

# The tree's contents.
expected=(
    bin/tavelo
    share/tavelo/sounds/pear.wav
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/dbus-1/services/$id.service
    share/icons/hicolor/scalable/apps/$id.svg
    share/man/man1/tavelo.1.gz
    share/bash-completion/completions/tavelo
    share/zsh/vendor-completions/_tavelo
    share/fish/vendor_completions.d/tavelo.fish
    share/doc/tavelo/copyright
    share/doc/tavelo/changelog.gz
)
sizes=(16 22 24 32 48 64 128 256 512)
for size in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || fail "missing $file"
done
[ -x "$prefix/bin/tavelo" ] || fail "bin/tavelo is not executable"

# Each PNG icon is as large as its folder says (width and height from the IHDR chunk).
for size in "${sizes[@]}"; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$png" ] || continue
    read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$png")
    [ "$width $height" = "$size $size" ] || fail "$png is ${width}x$height"
done

# The freedesktop validators.
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "appstreamcli validate"
# The metainfo's launchable is the desktop file beside it.
appstreamcli validate-tree --no-net "$prefix" >"$work/tree.log" 2>&1 || {
    cat "$work/tree.log" >&2
    fail "appstreamcli validate-tree"
}
# One main category: the menus list the program once.
main_categories=$(grep '^Categories=' "$prefix/share/applications/$id.desktop" | tr ';=' '\n\n' |
    grep -cxE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility')
[ "$main_categories" = 1 ] || fail "the desktop file names $main_categories main categories"

# The desktop entry names the installed program by its path, the way KWin finds the entry that
# grants it the screenshot interface.
grep -qx "Exec=$prefix/bin/tavelo" "$prefix/share/applications/$id.desktop" ||
    fail "desktop entry Exec: $(grep -m1 Exec= "$prefix/share/applications/$id.desktop")"
grep -qx "Exec=$prefix/bin/tavelo capture area" "$prefix/share/applications/$id.desktop" ||
    fail "the desktop entry's actions do not run the installed program"
grep -qx "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2" \
    "$prefix/share/applications/$id.desktop" || fail "the desktop entry asks KWin for no screenshots"

# D-Bus activation starts the installed program itself.
grep -qx "Name=$id" "$prefix/share/dbus-1/services/$id.service" || fail "service name"
grep -qx "Exec=$prefix/bin/tavelo" "$prefix/share/dbus-1/services/$id.service" ||
    fail "service Exec: $(grep Exec= "$prefix/share/dbus-1/services/$id.service")"

# A call to the name on a session bus that knows only this prefix's services starts the
# installed program, which answers it. The bus passes its own environment on: a scratch home and
# Qt's offscreen platform, so the program needs no display and touches no real settings.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# The tests' private bus configuration, with this prefix's services added.
sed "s|</busconfig>|<servicedir>$prefix/share/dbus-1/services</servicedir></busconfig>|" \
    "$source/tests/support/private-session-bus.conf" >"$work/bus.conf"
bus_address=$(QT_QPA_PLATFORM=offscreen TAVELO_DISPLAY_SERVER=none \
    dbus-daemon --config-file="$work/bus.conf" --fork --print-address=1 --print-pid=1 </dev/null |
    tr '\n' ' ')
read -r address bus_pid <<<"$bus_address"
answer=$(DBUS_SESSION_BUS_ADDRESS=$address dbus-send --session --print-reply --reply-timeout=20000 \
    --dest=$id /dev/tavelo/Tavelo $id.Capture string:sideways 2>&1)
grep -q "unknown capture mode 'sideways'" <<<"$answer" || fail "D-Bus activation: $answer"
activated=$(DBUS_SESSION_BUS_ADDRESS=$address dbus-send --session --print-reply \
    --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetConnectionUnixProcessID string:$id \
    2>/dev/null | awk '/uint32/ {print $2}')
if [ -n "$activated" ]; then
    [ "$(readlink "/proc/$activated/exe")" = "$prefix/bin/tavelo" ] ||
        fail "the bus started $(readlink "/proc/$activated/exe"), not the installed program"
    kill "$activated"
fi
kill "$bus_pid"

# The manual page renders without a warning and describes every command and option the help
# lists.
man_warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/tavelo.1.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "man page warnings: $man_warnings"
manual=$(MANWIDTH=200 man -l "$prefix/share/man/man1/tavelo.1.gz" 2>/dev/null |
    grep -oE -- '(^|[^a-z-])--?[a-z][a-z-]*|[a-z]+' | sed 's/^[^a-z-]//' | sort -u)
for listed in listed_commands listed_capture_modes listed_style_options listed_capture_options; do
    lacking=$(missing "$("$listed" "$prefix/bin/tavelo")" "$manual")
    [ -z "$lacking" ] || fail "the manual page lacks: $lacking"
done

# README's table of `tavelo style` options has a row for every option the help lists.
readme_options=$(grep -oE '^\| `-[^|]*' "$source/README.md" | grep -oE -- '--?[a-z][a-z-]*' | sort -u)
lacking=$(missing "$(listed_style_options "$prefix/bin/tavelo")" "$readme_options")
[ -z "$lacking" ] || fail "README's style options lack: $lacking"

# The program runs from the prefix, from any folder, and says which version it is: the newest
# release the metainfo lists.
cd "$work" || exit 1
version=$("$prefix/bin/tavelo" --version) || fail "tavelo --version"
release=$(grep -o '<release version="[^"]*"' "$prefix/share/metainfo/$id.metainfo.xml" | head -n1 |
    cut -d'"' -f2)
[ "$version" = "tavelo $release" ] || fail "--version says '$version', the metainfo $release"
grep -qF "Tavelo $release" <(zcat "$prefix/share/man/man1/tavelo.1.gz") ||
    fail "the manual page is not of version $release"
"$prefix/bin/tavelo" style "$source/resources/sample-screenshot.png" -o "$work/styled.png" \
    --watermark || fail "tavelo style from the prefix"
[ -s "$work/styled.png" ] || fail "tavelo style wrote nothing"

# Nothing of the trees it was built from is compiled in.
for tree in "$build" "$source"; do
    if grep -qaF "$tree" "$prefix/bin/tavelo"; then
        fail "bin/tavelo holds the path $tree"
    fi
done

finish
