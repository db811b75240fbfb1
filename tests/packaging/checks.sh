# shellcheck shell=bash
# Sourced by the packaging tests: a scratch folder removed on exit, and `fail`, which records a
# failed check and goes on, so one run names every fault; `finish` ends with the verdict.
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
finish() {
    exit $((failures > 0))
}
