#!/usr/bin/env bash
# What the Windows saver costs under wine64, on a private Xvfb of the given size:
#   scripts/bench-windows-saver.sh [--size WxH] [--starts N] [--transitions M] [STYLE...]
# prints
#   start_to_first_picture_ms median M (of N starts, the wineserver already running)
#   style S saver_cpu_ms_per_frame X show_cpu_ms_per_frame S wineserver_cpu_ms_per_frame W
#           xserver_cpu_ms_per_frame Z frames F
# The start is timed from launching the .scr to the end of its first transition (an
# immediate change, painted before the saver records it in its frame count file). Each
# style then runs alone at the slowest speed (100 frames per transition, 30 ms apart) with a
# one-second interval over three pictures of the screen's size, for M whole transitions,
# and each figure is divided by the frames the saver drew meanwhile, which it counts itself
# (PLUME_FRAME_COUNT_FILE). X: the saver's processor time while transitions run (all its
# threads, from the start of each transition to its end, as the saver measures it: the
# frames and their way to the screen, not the loading of the next picture). S: the saver
# process's time over the whole show, loading included; W: the wineserver's; Z: the X
# server's (all from /proc).
# The build is $PLUME_WIN64_BUILD, else build-win64.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PLUME_WIN64_BUILD:-$root/build-win64}
size=1920x1080 starts=5 transitions=3
styles=()
while [ $# -gt 0 ]; do
  case $1 in
    --size) size=$2; shift 2 ;;
    --starts) starts=$2; shift 2 ;;
    --transitions) transitions=$2; shift 2 ;;
    -*) sed -n '2,4p' "$0" | sed 's/^# //' >&2; exit 2 ;;
    *) styles+=("$1"); shift ;;
  esac
done
[ ${#styles[@]} -gt 0 ] || styles=(118 5)
scr=$build/bin/plumesaver-measured.scr
[ -f "$scr" ] || { echo "bench-windows-saver: $scr is missing" >&2; exit 1; }
for tool in Xvfb convert; do command -v $tool >/dev/null || { echo "bench-windows-saver: $tool is missing" >&2; exit 1; }; done
. "$root/scripts/wine-env.sh"
. "$root/scripts/xvfb.sh"

work=$(mktemp -d)
saver_pid="" xvfb_pid="" server_pid=""
stop_saver() {
  if [ -n "$saver_pid" ]; then kill -9 "$saver_pid" 2>/dev/null || true; wait "$saver_pid" 2>/dev/null || true; fi
  saver_pid=""
}
cleanup() {
  stop_saver
  if [ -n "$server_pid" ]; then "$wineserver" -k 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
. "$root/bench/saver/show-counts.sh"
mkdir -p "$work/pics"
winpath() { local p="Z:$1"; echo "${p//\//\\}"; }

# Three pictures of the screen's size; BMP, so that decoding costs next to nothing.
i=0
for spec in 'gradient:#1d2b64-#f8cdda' 'plasma:#134e5e-#71b280' 'radial-gradient:#f12711-#f5af19'; do
  convert -seed 7 -size "$size" "$spec" -type truecolor "BMP3:$work/pics/p$i.bmp"
  i=$((i + 1))
done
cp "$scr" "$work/Measure.scr"
# Settings with only style $1 enabled (style s is switched off by key 3s set to 0).
settings() {
  {
    printf '[Set]\r\nPlayMusic=0\r\nEffectSpeed2=%s\r\nImageInterval=1\r\nShowSplash=0\r\nRandomImage=0\r\n' "$2"
    printf '[Transitions]\r\n'
    for s in $(seq 0 127); do [ "$s" = "$1" ] || printf '%d=0\r\n' $((3 * s)); done
    printf '[Pictures]\r\n%s=1\r\n' "$(winpath "$work/pics/")"
  } > "$work/Measure.002"
}

start_xvfb "$size" "$work/display"
# A prefix of its own (made on the first run), so that the tests' prefix is left alone; a
# server left over from an interrupted run goes first.
wine_prefix "${PLUME_WINEPREFIX:-$build/wine-bench}"
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
"$wineserver" -f -p &
server_pid=$!
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
export PLUME_FRAME_COUNT_FILE
PLUME_FRAME_COUNT_FILE=$(winpath "$work/frames")

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Start to first picture: style 0, the immediate change.
settings 0 1
times=()
for _ in $(seq "$starts"); do
  rm -f "$work/frames"
  t0=$(now_ms)
  "$wine" "$work/Measure.scr" /s &
  saver_pid=$!
  wait_transitions 1 >/dev/null
  times+=($(( $(now_ms) - t0 )))
  stop_saver
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "start_to_first_picture_ms median $median of ${times[*]}"

hz=$(getconf CLK_TCK)
for style in "${styles[@]}"; do
  settings "$style" 5
  rm -f "$work/frames"
  "$wine" "$work/Measure.scr" /s &
  saver_pid=$!
  read -r -a first <<< "$(wait_transitions 1)"
  saver0=$(ticks "$saver_pid") server0=$(ticks "$server_pid") xserver0=$(ticks "$xvfb_pid")
  read -r -a last <<< "$(wait_transitions $((transitions + 1)))"
  saver1=$(ticks "$saver_pid") server1=$(ticks "$server_pid") xserver1=$(ticks "$xvfb_pid")
  frames=$(( last[1] - first[1] ))
  per() { awk -v t="$1" -v f="$frames" -v hz="$hz" 'BEGIN { printf "%.2f", t * 1000 / hz / f }'; }
  transition=$(awk -v c=$(( last[7] - first[7] )) -v f="$frames" 'BEGIN { printf "%.2f", c / 1000 / f }')
  echo "style $style saver_cpu_ms_per_frame $transition show_cpu_ms_per_frame $(per $((saver1 - saver0)))" \
    "wineserver_cpu_ms_per_frame $(per $((server1 - server0))) xserver_cpu_ms_per_frame $(per $((xserver1 - xserver0)))" \
    "frames $frames"
  stop_saver
done
