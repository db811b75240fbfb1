#!/usr/bin/env bash
# Compares the PNG files `tavelo style` writes with ImageMagick's default encoding of the same
# canvas, on five kinds of screenshot: size (goal: at most 1.15 times ImageMagick's) and time.
# Needs a Release build in build/ (scripts/build).
#
#   bench/compare-png.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
tavelo=$PWD/build/tavelo
convert=/usr/bin/convert  # ImageMagick itself, whatever else is on PATH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in "$tavelo" "$convert" python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (run scripts/deps and scripts/build)" >&2; exit 1; }
done

# A terminal, a table, a settings window, a database console (screenshots of real programs) and a
# 5K screen of the sample screenshot.
cp bench/corpus/real/logs.png "$work/terminal.png"
cp bench/corpus/real/customers.png "$work/table.png"
cp bench/corpus/real/settings.png "$work/settings.png"
cp bench/corpus/real/psql.png "$work/console.png"
"$convert" resources/sample-screenshot.png -resize '5120x2880!' -depth 8 "PNG24:$work/5k.png"

python3 - "$tavelo" "$convert" "$work" "$runs" <<'PY'
import os, subprocess, sys, time
tavelo, convert, work, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])

def best(command):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, check=True)
        times.append(time.perf_counter() - start)
    return min(times)

print(f"{'screenshot':10} {'canvas':>10} {'colour':>6} {'tavelo':>9} {'ImageMagick':>12} "
      f"{'size':>6} {'style':>8} {'IM encode':>10}")
worst = 0
for kind in ("terminal", "table", "settings", "console", "5k"):
    shot = os.path.join(work, kind + ".png")
    styled = os.path.join(work, kind + "-styled.png")
    magick = os.path.join(work, kind + "-magick.png")
    style_time = best([tavelo, "style", shot, "-o", styled])
    encode_time = best([convert, styled, magick])
    size, magick_size = os.path.getsize(styled), os.path.getsize(magick)
    with open(styled, "rb") as f:
        header = f.read(26)
    width, height = int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")
    colour = {2: "RGB", 6: "RGBA"}.get(header[25], str(header[25]))
    ratio = size / magick_size
    worst = max(worst, ratio)
    print(f"{kind:10} {width:>5}x{height:<5} {colour:>5} {size/1024:8.0f}K {magick_size/1024:11.0f}K "
          f"{ratio:6.2f} {style_time*1000:6.0f}ms {encode_time*1000:8.0f}ms")
print()
print(f"largest size against ImageMagick: {worst:.2f} (goal <= 1.15)  "
      f"{'ok' if worst <= 1.15 else 'MISSED'}")
PY
