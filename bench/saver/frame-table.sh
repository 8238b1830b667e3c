#!/usr/bin/env bash
# The table of what a frame of the running saver costs: frame-cost.sh for each style at
# each size, run several times (the machine may be shared), with the median of each
# figure, and the load average before each run.
#   bench/saver/frame-table.sh [--runs R] [--styles "0 5 ..."] [--sizes "WxH ..."]
# prints one line per style and size:
#   WxH style N saver X engine Y xserver Z transition_ms T
# (medians over R runs: ms per frame, and the slowest transition of each run, whose pace
# at the slowest speed is 100 frames in 3 s)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runs=3 styles="0 5 7 60 118 119 127" sizes="1920x1080 3840x2160"
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --styles) styles=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    *) echo "usage: $0 [--runs R] [--styles \"N ...\"] [--sizes \"WxH ...\"]" >&2; exit 2 ;;
  esac
done
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for size in $sizes; do
  for style in $styles; do
    results=()
    for _ in $(seq "$runs"); do
      echo "load $(cut -d' ' -f1 /proc/loadavg) size $size style $style" >&2
      line=$("$here/frame-cost.sh" --style "$style" --size "$size") || continue
      results+=("$line")
    done
    field() { printf '%s\n' "${results[@]}" | awk -v k="$1" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' | median; }
    echo "$size style $style saver $(field saver_cpu_ms_per_frame) engine $(field engine_ms_per_frame) xserver $(field xserver_cpu_ms_per_frame) transition_ms $(field ms_per_transition)"
  done
done
