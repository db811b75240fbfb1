#!/bin/sh
# Runs a test command with HOME and the XDG base directories in a fresh folder of its own, so that
# no test reads or writes the settings, caches, data or sockets of whoever runs the suite, and no
# two tests running side by side share them. The folder goes when the command ends.
#
#   isolated-home.sh COMMAND [ARGUMENT...]
set -eu
root=$(mktemp -d "${TMPDIR:-/tmp}/tavelo-test.XXXXXXXX")
trap 'rm -rf "$root" || true' EXIT
# A signal still removes the folder (EXIT runs on the way out).
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

export HOME="$root/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache"
export XDG_STATE_HOME="$HOME/.local/state"
# Qt, D-Bus and Wayland accept a runtime directory only when it is the user's own and private.
export XDG_RUNTIME_DIR="$root/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"

status=0
"$@" || status=$?
exit "$status"
