#!/usr/bin/env bash
# Time and peak memory of `tavelo style` on the files that once stalled it: the two small PNGs
# whose chunk after the image data claims 2 GiB (grey and palette, read through libpng), and a
# FIFO nobody writes to (given up after its timeout). Needs a Release build in build/.
#
#   bench/hostile-files.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tavelo=$PWD/build/tavelo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/silent.fifo"
# The same size of picture, undamaged: what starting the program and styling take anyway.
convert -size 16x16 gradient: -colorspace Gray "PNG8:$work/intact.png"

printf '%-36s %8s %9s %s\n' input seconds "peak MB" result
for input in "$work/intact.png" tests/fixtures/grey-damaged-after-image.png tests/fixtures/palette-damaged-after-image.png \
    "$work/silent.fifo"; do
  status=0
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$tavelo" style "$input" -o "$work/out.png" \
      2>"$work/err.txt" || status=$?
  read -r seconds kb < <(tail -n1 "$work/time.txt")
  result=$([ "$status" -eq 0 ] && echo "styled" || head -n1 "$work/err.txt")
  printf '%-36s %8s %9.0f %s\n' "$(basename "$input")" "$seconds" "$((kb / 1024))" "$result"
done
