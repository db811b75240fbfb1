#!/usr/bin/env bash
# The Flatpak manifest reads cleanly: flatpak-builder parses it without a warning (an unknown
# property or source type is only a warning to it). Building it needs the network, so that is
# not tried here.
# Usage: flatpak_manifest_test.sh MANIFEST
set -uo pipefail
warnings=$(flatpak-builder --show-manifest "$1" 2>&1 >/dev/null)
status=$?
if [ "$status" -ne 0 ] || [ -n "$warnings" ]; then
    echo "FAIL: flatpak-builder --show-manifest exited $status: $warnings" >&2
    exit 1
fi
