#!/usr/bin/env bash
# Times whole `tavelo style` runs against other tools doing the same job, side by side in one run,
# and measures peak memory on a 5K screenshot. Needs a Release build in build/ (scripts/build).
#
#   bench/compare-style.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
tavelo=$PWD/build/tavelo
convert=/usr/bin/convert  # ImageMagick itself, whatever else is on PATH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in "$tavelo" "$convert" vips hyperfine /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (run scripts/deps and scripts/build)" >&2; exit 1; }
done

# Screenshot-sized inputs made from the sample screenshot.
"$convert" resources/sample-screenshot.png -resize '1920x1080!' -depth 8 "PNG24:$work/shot1080.png"
"$convert" resources/sample-screenshot.png -resize '5120x2880!' -depth 8 "PNG24:$work/shot5k.png"

read -r cw ch sx sy _ _ < <("$tavelo" style "$work/shot1080.png" -o "$work/probe.png" --json |
  python3 -c 'import json,sys; d=json.load(sys.stdin); print(*d["canvas"], *d["screenshot"])')

# ImageMagick drawing the same default look: the screenshot with rounded corners (radius 12),
# its drop shadow (black 50 %, sigma 7.5, 5 px down), on a blue-to-purple gradient canvas.
magick_default=(
  "$convert" "$work/shot1080.png"
  \( -size 1920x1080 xc:none -fill white -draw 'roundrectangle 0,0 1919,1079 12,12' \)
  -alpha set -compose DstIn -composite -compose Over
  \( +clone -background black -shadow 50x7.5+0+5 \) +swap -background none -layers merge +repage
  \( -size "${cw}x${ch}" gradient:'#AF52DE-#007AFF' \) +swap
  -geometry "+$((sx - 15))+$((sy - 15))" -composite "$work/magick.png"
)

hyperfine --style basic --warmup 2 --runs "$runs" --export-json "$work/times.json" \
  -n "tavelo style (default look)" "$tavelo style $work/shot1080.png -o $work/default.png" \
  -n "ImageMagick convert (same look)" "$(printf '%q ' "${magick_default[@]}")" \
  -n "tavelo style --blur (sigma 15)" "$tavelo style $work/shot1080.png -o $work/blur.png --blur" \
  -n "vips gaussblur (sigma 15)" "vips gaussblur $work/shot1080.png $work/vips.png 15" \
  >/dev/null

/usr/bin/time -f '%M' -o "$work/peak.txt" "$tavelo" style "$work/shot5k.png" -o "$work/5k.png"
read -r cw5 ch5 < <("$tavelo" style "$work/shot5k.png" -o "$work/5k.png" --json |
  python3 -c 'import json,sys; d=json.load(sys.stdin); print(*d["canvas"])')

python3 - "$work/times.json" "$work/peak.txt" "$cw5" "$ch5" "$work" <<'PY'
import json, os, sys
times = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
peak_kb = int(open(sys.argv[2]).read().split()[-1])
cw, ch, work = int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
def mean(name): return times[name]["mean"]
def sd(name): return times[name]["stddev"] or 0.0
print(f"{'command':36} {'mean':>9} {'± sd':>8}")
for name in times:
    print(f"{name:36} {mean(name)*1000:8.1f}ms {sd(name)*1000:7.1f}ms")
speedup = mean("ImageMagick convert (same look)") / mean("tavelo style (default look)")
blur = mean("tavelo style --blur (sigma 15)") / mean("vips gaussblur (sigma 15)")
canvas = cw * ch * 4
budget = 3 * canvas + 80 * 1024 * 1024
print()
print(f"default look vs ImageMagick: {speedup:5.1f}x faster (goal >= 15x)  "
      f"{'ok' if speedup >= 15 else 'MISSED'}")
print(f"blurred look vs vips:        {blur:5.2f}x the time (goal <= 1)    "
      f"{'ok' if blur <= 1 else 'MISSED'}")
print(f"peak memory on 5120x2880:    {peak_kb/1024:6.1f} MB of {budget/2**20:.1f} MB allowed "
      f"(3 x {canvas/2**20:.1f} MB canvas + 80 MB)  {'ok' if peak_kb*1024 <= budget else 'MISSED'}")
for f in ("default.png", "blur.png", "5k.png"):
    print(f"{f:12} {os.path.getsize(os.path.join(work, f))/1024:8.0f} KB")
PY
