#!/usr/bin/env bash
# The Flatpak manifest reads cleanly: flatpak-builder parses it without a warning (an unknown
# property or source type is only a warning to it). Building it needs the network, so that is
# not tried here.
# Usage: flatpak_manifest_test.sh MANIFEST
source "$(dirname "$0")/checks.sh"
manifest=$(realpath "$1")
# flatpak-builder keeps its state in the current folder.
cd "$work" || exit 1
warnings=$(flatpak-builder --show-manifest "$manifest" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 0 ] && [ -z "$warnings" ] ||
    fail "flatpak-builder --show-manifest exited $status: $warnings"
finish
