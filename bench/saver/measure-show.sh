#!/usr/bin/env bash
# CPU time and peak memory of a slide show at 1920x1080 with the default speed, and the
# CPU the saver uses while one picture stands (it should sleep between transitions).
#   bench/saver/measure-show.sh [SECONDS]     (default 60; the build in $PLUME_BUILD or build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${PLUME_BUILD:-$root/build}
runtime=$build/bin/plumesaver-measured
seconds=${1:-60}
[ -x "$runtime" ] || { echo "measure: $runtime is missing" >&2; exit 1; }
for tool in Xvfb convert /usr/bin/time; do
  command -v $tool >/dev/null || { echo "measure: $tool is missing" >&2; exit 1; }
done

. "$(dirname "$0")/show-bed.sh"
. "$(dirname "$0")/show-counts.sh"

# Pictures of the screen's size, made here.
i=0
for spec in 'gradient:#1d2b64-#f8cdda' 'gradient:#2193b0-#6dd5ed' 'plasma:#134e5e-#71b280' \
            'radial-gradient:#f12711-#f5af19' 'gradient:#0f2027-#2c5364'; do
  convert -size 1920x1080 "$spec" -quality 90 "$work/pics/p$i.jpg"
  i=$((i + 1))
done
ln -s "$runtime" "$work/Measure"

start_xvfb 1920x1080 "$work/display"
export XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=$work/config

# 1. A whole show with the default settings (random order, 3 s interval, speed 3, every style).
printf '[Set]\nPlayMusic=0\n[Pictures]\n%s/=1\n' "$work/pics" > "$work/Measure.002"
echo "== ${seconds}s show at 1920x1080, default settings"
/usr/bin/time -v timeout -s TERM "$seconds" "$work/Measure" /s 2> "$work/time.txt" || true
grep -E 'User time|System time|Percent of CPU|Maximum resident|Elapsed' "$work/time.txt"

# 2. One picture standing: a 30 s interval, CPU sampled after the first transition.
printf '[Set]\nPlayMusic=0\nImageInterval=30\n[Pictures]\n%s/p0.jpg=1\n' "$work/pics" > "$work/Measure.002"
"$work/Measure" /s &
saver_pid=$!
sleep 4
before=$(ticks "$saver_pid")
sleep 10
after=$(ticks "$saver_pid")
hz=$(getconf CLK_TCK)
echo "== picture standing: $(( (after - before) * 1000 / hz )) ms CPU in 10 s"
