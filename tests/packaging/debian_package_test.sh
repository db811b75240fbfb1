#!/usr/bin/env bash
# The Debian package as `scripts/package` builds it, made into a scratch folder: its name, the
# packages it depends on, and the program unpacked into a scratch root (`dpkg -x`) running there.
# Usage: debian_package_test.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/checks.sh"
build=$(realpath "$1")
source=$(realpath "$2")

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack" >&2
    exit 1
}
version=$("$build/tavelo" --version | cut -d' ' -f2)
deb=$work/out/tavelo_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || {
    echo "FAIL: no $deb; cpack made: $(ls "$work/out")" >&2
    exit 1
}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tavelo ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"

# The packages the program needs at run time: the shared libraries' own packages, the platform
# and image-format plugins (WebP), the English text data, and as recommendations any capture
# tool and the portal.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ *(.*//')
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libqt6network6 qt6-qpa-plugins \
    qt6-image-formats-plugins \
    libtesseract5 tesseract-ocr-eng libcanberra0 libdeflate0; do
    grep -qx "$needed" <<<"$depends" || fail "Depends lacks $needed: $(field Depends)"
done
recommends=$(field Recommends)
grep -qE '(^|, )grim \| maim \| scrot \| gnome-screenshot' <<<"$recommends" ||
    fail "Recommends lacks the capture tools as alternatives: $recommends"
grep -qE '(^|, )xdg-desktop-portal(,|$)' <<<"$recommends" || fail "Recommends lacks the portal"

# Every name is one the archive knows (a misspelt alternative would never be installed). Asked
# in one query; without package lists (apt-get update never ran) or while apt rewrites its cache,
# apt-cache cannot answer, and the check is left out rather than blame the package.
names=$( (field Depends; field Recommends; field Suggests) | tr ',|' '\n\n' |
    sed 's/([^)]*)//; s/^ *//; s/ *$//' | grep -v '^$' | sort -u)
if known=$(apt-cache showpkg $names 2>/dev/null) && grep -q '^Package: ' <<<"$known"; then
    lacking=$(missing "$names" "$(sed -n 's/^Package: //p' <<<"$known")")
    [ -z "$lacking" ] || fail "no package is named: $lacking"
else
    echo "note: apt-cache cannot answer; the package names were not looked up" >&2
fi

# Unpacked into a scratch root, the program runs from there.
root=$work/root
dpkg -x "$deb" "$root" || fail "dpkg -x"
[ -f "$root/usr/share/applications/dev.tavelo.Tavelo.desktop" ] || fail "no desktop file in /usr"
[ -f "$root/usr/share/doc/tavelo/copyright" ] || fail "no copyright file"
changelog_version=$(zcat "$root/usr/share/doc/tavelo/changelog.gz" | head -n1 | sed -n 's/^tavelo (\(.*\)).*/\1/p')
[ "$changelog_version" = "$version" ] || fail "the changelog's newest entry is '$changelog_version'"
grep -qx 'Exec=/usr/bin/tavelo' "$root/usr/share/dbus-1/services/dev.tavelo.Tavelo.service" ||
    fail "the D-Bus service does not start /usr/bin/tavelo"
if dpkg-deb -c "$deb" | grep -q '_CPack_Packages'; then
    fail "the package holds the staging folder's path"
fi
cd "$work" || exit 1
[ "$("$root/usr/bin/tavelo" --version)" = "tavelo $version" ] || fail "tavelo --version"
"$root/usr/bin/tavelo" style "$source/resources/sample-screenshot.png" -o "$work/styled.png" \
    --preset Sunset || fail "tavelo style from the unpacked package"
[ -s "$work/styled.png" ] || fail "tavelo style wrote nothing"

finish
