#!/usr/bin/env bash
# Captures screenshots of real programs under Xvfb (1920 × 1080) showing text with known sensitive
# and benign lines, with the true box of every line, for bench/RealRedactionBench.
#
#   bench/make-real-corpus.sh [OUT_DIR]     (default build/real-corpus)
#
# Installs what it needs beyond scripts/deps (the programs it shows and their fonts) when they are
# missing; the captures it writes are stored in bench/corpus/real, so neither the build nor the
# tests need these programs. Needs /usr/bin/python3.
#
# Writes OUT_DIR/NAME.png and OUT_DIR/NAME.json for every scene. The JSON lists each visual line
# top to bottom: its text, whether it is sensitive, the box of all its drawn pixels ("line") and,
# for a sensitive line, the box of the pixels of its sensitive values ("value"); boxes are
# [left, top, width, height] in screenshot pixels, top-left origin.
#
# How the boxes are found: each scene is captured four times with the same window, layout, fonts
# and highlights, differing only in which characters are drawn:
#   A  everything;
#   V  the sensitive values replaced by spaces (in HTML: made transparent);
#   E  the even lines blank, O  the odd lines blank.
# The pixels where A and E differ are the drawn pixels of the even lines only; with every other
# line blank, the lines fall apart into separate horizontal bands, matched to the lines in order
# (the script stops if the counts differ). The same for O. The pixels where A and V differ, within
# a line's band, are its values. Monospaced text and CSS transparency keep the layout of the four
# captures identical; carets are hidden, do not blink or sit in an unfocused window.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps"
corpus_packages=(xvfb openbox xdotool imagemagick xterm mousepad featherpad chromium fonts-hack
  fonts-inconsolata fonts-dejavu-core fonts-liberation2)
missing=()
for p in "${corpus_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}" >&2
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi
out="$(realpath -m "${1:-$root/build/real-corpus}")"
mkdir -p "$out"
work="$(mktemp -d)"
display=":$((90 + RANDOM % 100))"
pids=()

cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  [ -n "${KEEP_WORK:-}" ] && echo "captures kept in $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/run"
export DISPLAY="$display" GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1 LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Contents, settings and page variants.
/usr/bin/python3 "$root/bench/real-corpus.py" prepare "$work"

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -br >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# Starts a program in the background and waits for its window to show; prints the window id.
launch() {
  local class="$1"
  shift
  "$@" >/dev/null 2>&1 &
  echo "$!" >"$work/app.pid"
  local win=""
  for _ in $(seq 150); do
    win="$(xdotool search --onlyvisible --class "$class" 2>/dev/null | tail -1 || true)"
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "no window for $class" >&2; exit 1; }
  echo "$win"
}

stop() {
  local pid
  pid="$(cat "$work/app.pid")"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  sleep 0.5
}

capture() {
  sleep "${2:-1.5}"
  import -window root "$1"
}

# A small terminal that takes the keyboard focus, so the editor beside it draws no caret.
focus_sink() {
  xterm -fa 'DejaVu Sans Mono' -fs 9 -geometry 48x6+1400+900 -title notes \
    -e sh -c 'printf "\033[?25l build finished in 41.2 s"; exec sleep 100000' >/dev/null 2>&1 &
  echo "$!" >"$work/sink.pid"
  sleep 1
  xdotool search --sync --onlyvisible --name '^notes$' windowactivate --sync >/dev/null 2>&1 || true
}

stop_sink() {
  kill "$(cat "$work/sink.pid")" 2>/dev/null || true
  sleep 0.3
}

# A font configuration that draws glyphs with subpixel colour fringes in the given channel order
# (rgb or bgr), as many desktops do on LCD screens.
subpixel_fonts() {
  local file="$work/fonts-$1.conf"
  cat >"$file" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="rgba" mode="assign"><const>$1</const></edit>
    <edit name="lcdfilter" mode="assign"><const>lcddefault</const></edit>
  </match>
</fontconfig>
CONF
  echo "$file"
}

# Terminals: the file is printed as it stands, escapes included, with the cursor hidden, its
# glyphs drawn with subpixel fringes in the given order.
shoot_xterm() {
  local name="$1" variant="$2" font="$3" size="$4" fg="$5" bg="$6" rgba="$7"
  launch xterm env FONTCONFIG_FILE="$(subpixel_fonts "$rgba")" xterm -fa "$font" -fs "$size" -fg "$fg" -bg "$bg" -geometry 236x80+12+10 \
    -title "$name" -e sh -c "printf '\033[?25l'; cat '$work/$name.$variant.txt'; exec sleep 100000" \
    >/dev/null
  capture "$work/$name.$variant.png"
  stop
}

# Mousepad: one line selected.
shoot_mousepad() {
  local name="$1" variant="$2" ext="$3" select_line="$4"
  mkdir -p "$work/open"
  cp "$work/$name.$variant.$ext" "$work/open/$name.$ext"
  local win
  win="$(launch mousepad mousepad --disable-server "$work/open/$name.$ext")"
  # Sized by its settings from the start: a resize after the keys would scroll the view.
  xdotool windowmove --sync "$win" 60 40 windowactivate --sync "$win"
  sleep 1.5
  xdotool key ctrl+Home
  for _ in $(seq $((select_line - 1))); do xdotool key Down; done
  xdotool key Home shift+End
  capture "$work/$name.$variant.png"
  stop
}

# FeatherPad: the caret, and so the current-line highlight, on one line.
shoot_featherpad() {
  local name="$1" variant="$2" ext="$3" caret_line="$4"
  mkdir -p "$work/open"
  cp "$work/$name.$variant.$ext" "$work/open/$name.$ext"
  local win
  win="$(launch featherpad featherpad "$work/open/$name.$ext")"
  xdotool windowsize "$win" 1700 1000 windowmove "$win" 30 20 windowactivate --sync "$win"
  sleep 1
  xdotool key ctrl+Home
  for _ in $(seq $((caret_line - 1))); do xdotool key Down; done
  xdotool key End
  focus_sink
  capture "$work/$name.$variant.png"
  stop_sink
  stop
}

shoot_chromium() {
  local name="$1" variant="$2"
  mkdir -p "$work/open"
  cp "$work/$name.$variant.html" "$work/open/$name.html"
  launch chromium chromium --no-sandbox --disable-gpu --no-first-run --no-default-browser-check \
    --disable-background-networking --disable-component-update --disable-sync --test-type \
    --password-store=basic --user-data-dir="$(mktemp -d -p "$work")" \
    --window-position=0,0 --window-size=1920,1080 "file://$work/open/$name.html" >/dev/null
  capture "$work/$name.$variant.png" 4
  stop
}

for variant in A V E O; do
  [ -n "${ONLY_MOUSEPAD:-}" ] && { shoot_mousepad settings "$variant" py 9; continue; }
  shoot_xterm psql "$variant" 'Hack' 8 '#d8dee9' '#1d2128' rgb
  shoot_xterm docker "$variant" 'Inconsolata' 9 '#3b3b3b' '#fbf7ee' bgr
  shoot_mousepad settings "$variant" py 9
  shoot_featherpad deploy "$variant" yml 14
  shoot_chromium customers "$variant"
  shoot_chromium logs "$variant"
done

/usr/bin/python3 "$root/bench/real-corpus.py" truth "$work" "$out"
echo "corpus written to $out" >&2
