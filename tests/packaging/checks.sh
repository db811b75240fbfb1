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

# What the program's own help lists: the words after "tavelo" in the overview, the capture
# modes, and every option of `tavelo style --help` and `tavelo capture --help` (long and short).
# Each takes the program.
listed_commands() { "$1" --help | sed -n 's/^  tavelo \([a-z-][a-z-]*\).*/\1/p' | sort -u; }
listed_capture_modes() {
    "$1" --help | sed -n 's/^  tavelo capture \([a-z|]*\).*/\1/p' | tr '|' '\n' | sort -u
}
listed_options() {
    "$1" "$2" --help | grep -E '^  -' | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u
}
listed_style_options() { listed_options "$1" style; }
listed_capture_options() { listed_options "$1" capture; }
# missing WANTED OFFERED: the wanted lines the offered ones lack, on one line.
missing() { comm -23 <(sort -u <<<"$1") <(sort -u <<<"$2") | tr '\n' ' ' | sed 's/ $//'; }
