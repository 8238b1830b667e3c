#!/usr/bin/env bash
# What a frame of the running saver costs beside what the frame engine alone costs: the
# real saver on a private X server of the given size, one transition style, the slowest
# speed (100 frames per transition, 30 ms apart), a one-second interval, three pictures.
#   bench/saver/frame-cost.sh [--style N] [--size WxH] [--transitions M] [--monitors K] [--pan-zoom] [--wayland]
# prints
#   style N saver_cpu_ms_per_frame X engine_ms_per_frame Y xserver_cpu_ms_per_frame Z
#           show_cpu_ms_per_frame S ms_per_transition T monitors K show_cpu_ms_per_round R
# over M whole transitions, divided by the frames the saver drew meanwhile, which its
# measured build counts (plumesaver-measured, PLUME_FRAME_COUNT_FILE). X: the saver's
# processor time while transitions run (all its threads, from each Execute to the
# transition's end: the frames and their way to the screen, not the loading of the next
# picture). S: the saver's processor time
# over the whole show (/proc), loading included. Z: the X server's (/proc). Y: the
# engine's median frame at that size (plumescreen-render --bench). T: the slowest
# measured transition, from its start to its end. With K monitors (K X screens of the size,
# each with its own slide show), the counts are every monitor's together and a transition is
# one on every monitor; R: the saver's processor time per such round, to set beside one
# monitor's. The build is $PLUME_BUILD, else build/.
# With --wayland the display server is a headless sway (pixman rendering, K outputs) and the
# saver its Wayland client; both run as the unprivileged user "plumetest" when the script runs
# as root (sway refuses root), on a copy of the saver in the work folder. Z is then sway's.
# With --pan-zoom (PanZoom=1, and the interval three seconds: the picture zooms and
# drifts between the transitions) it adds
#           pan_zoom_cpu_ms_per_frame P pan_zoom_frames F pan_zoom_to_style Q
# P: the saver's processor time from each pan and zoom's start to its end (the next
# transition), divided by the F frames it drew; Q = P / X.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${PLUME_BUILD:-$root/build}
style=118 size=1920x1080 transitions=3 monitors=1 panzoom=0 wayland=0
while [ $# -gt 0 ]; do
  case $1 in
    --style) style=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --transitions) transitions=$2; shift 2 ;;
    --monitors) monitors=$2; shift 2 ;;
    --pan-zoom) panzoom=1; shift ;;
    --wayland) wayland=1; shift ;;
    *) echo "usage: $0 [--style N] [--size WxH] [--transitions M] [--monitors K] [--pan-zoom] [--wayland]" >&2; exit 2 ;;
  esac
done
width=${size%x*} height=${size#*x}
runtime=$build/bin/plumesaver-measured render=$build/bin/plumescreen-render
for f in "$runtime" "$render"; do [ -x "$f" ] || { echo "frame-cost: $f is missing" >&2; exit 1; }; done
tools=(Xvfb convert)
[ "$wayland" = 1 ] && tools=(sway setpriv convert)
for tool in "${tools[@]}"; do command -v $tool >/dev/null || { echo "frame-cost: $tool is missing" >&2; exit 1; }; done

. "$(dirname "$0")/show-bed.sh"
. "$(dirname "$0")/show-counts.sh"

# Three pictures of the screen's size, made here; BMP, so that decoding costs next to nothing.
i=0
for spec in 'gradient:#1d2b64-#f8cdda' 'plasma:#134e5e-#71b280' 'radial-gradient:#f12711-#f5af19'; do
  convert -seed 7 -size "$size" "$spec" -type truecolor "BMP3:$work/pics/p$i.bmp"
  i=$((i + 1))
done
if [ "$wayland" = 1 ]; then
  cp "$runtime" "$work/Measure"
else
  ln -s "$runtime" "$work/Measure"
fi
# With the pan and zoom the interval is the settings' default of three seconds: a hold then
# draws about as many frames as a transition (100), so what each costs once per run weighs
# alike on both figures.
interval=$((panzoom == 1 ? 3 : 1))
printf '[Set]\nPlayMusic=0\nEffectSpeed2=5\nImageInterval=%d\nShowSplash=0\nPanZoom=%d\n[Pictures]\n%s/=1\n' \
  "$interval" "$panzoom" "$work/pics" > "$work/Measure.002"

export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
export PLUME_BENCH_STYLE=$style PLUME_FRAME_COUNT_FILE=$work/frames
as_user=()
if [ "$wayland" = 1 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    id plumetest >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin plumetest
    chown -R plumetest: "$work"
    chmod 755 "$work"
    as_user=(setpriv --reuid=plumetest --regid="$(id -g plumetest)" --clear-groups --)
  fi
  printf 'output * mode %s\nxwayland disable\n' "$size" > "$work/sway.conf"
  HOME=$work WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=$monitors \
    "${as_user[@]}" sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
  xvfb_pid=$!  # the display server, which the clean-up ends after the saver
  for _ in $(seq 200); do
    sock=$(find "$work/run" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' -print -quit)
    [ -n "$sock" ] && break
    sleep 0.05
  done
  [ -n "$sock" ] || { echo "frame-cost: sway did not start" >&2; cat "$work/sway.log" >&2; exit 1; }
  export WAYLAND_DISPLAY=${sock##*/} QT_QPA_PLATFORM=wayland HOME=$work
  unset DISPLAY
else
  start_xvfb "$size" "$work/display" "$monitors"
  export QT_QPA_PLATFORM=xcb
fi

"${as_user[@]}" "$work/Measure" /s &
saver_pid=$!

# Right after a transition the saver idles for the interval, so samples taken then hold
# whole transitions between them.
read -r -a first <<< "$(wait_transitions 1)"
saver0=$(ticks "$saver_pid") xserver0=$(ticks "$xvfb_pid")
slowest=0
for t in $(seq 2 $((transitions + 1))); do
  read -r -a last <<< "$(wait_transitions "$t")"
  [ "${last[5]}" -gt "$slowest" ] && slowest=${last[5]}
done
saver1=$(ticks "$saver_pid") xserver1=$(ticks "$xvfb_pid")
frames=$(( last[1] - first[1] ))
hz=$(getconf CLK_TCK)

engine=$("$render" --bench --style "$style" --width "$width" --height "$height" --step 1 |
         awk -v s="$style" '$1 == "style" && $2 == s { print $4 }')
awk -v st="$style" -v f="$frames" -v hz="$hz" -v s="$((saver1 - saver0))" -v x="$((xserver1 - xserver0))" \
    -v c="$((last[7] - first[7]))" -v e="$engine" -v t="$slowest" -v m="$monitors" -v r="$transitions" \
    -v pz="$panzoom" -v pf="$(( ${last[9]:-0} - ${first[9]:-0} ))" -v pc="$(( ${last[11]:-0} - ${first[11]:-0} ))" 'BEGIN {
  printf "style %d saver_cpu_ms_per_frame %.3f engine_ms_per_frame %.3f xserver_cpu_ms_per_frame %.3f show_cpu_ms_per_frame %.3f ms_per_transition %d monitors %d show_cpu_ms_per_round %.1f",
         st, c / 1000 / f, e, x * 1000 / hz / f, s * 1000 / hz / f, t, m, s * 1000 / hz / r
  if (pz == 1) {
    if (pf > 0) printf " pan_zoom_cpu_ms_per_frame %.3f pan_zoom_frames %d pan_zoom_to_style %.2f", pc / 1000 / pf, pf, (pc / pf) / (c / f)
    else printf " pan_zoom_frames 0"
  }
  printf "\n" }'
