#!/usr/bin/env bash
# A demo saver for newcomers. Prepares demo/ (git-ignored): generated pictures, a settings
# file with every transition style the settings allow and captions on, and a link named
# after the saver to the built runtime. Then starts it full screen.
#
# Without a display ($DISPLAY unset) the same show runs on a private Xvfb for about
# $PLUME_DEMO_SECONDS seconds (default 10) and is saved as demo/demo.gif.
#
#   scripts/demo.sh            (after a build into build/, or set PLUME_BUILD)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/xvfb.sh"
build=${PLUME_BUILD:-$root/build}
runtime=$build/bin/plumesaver
demo=$root/demo
name=PlumeDemo
seconds=${PLUME_DEMO_SECONDS:-10}

[ -x "$runtime" ] || { echo "demo: $runtime is missing; build first (scripts/run.sh does)" >&2; exit 1; }
command -v convert >/dev/null || { echo "demo: ImageMagick 'convert' is missing (scripts/setup.sh installs it)" >&2; exit 1; }

# ---- the pictures: made here, so the demo needs nothing from elsewhere ----
pics=$demo/pictures
mkdir -p "$pics"
font=DejaVu-Sans
make_picture() {  # file, size, ImageMagick image description..., label
  local file=$1 size=$2 label=$3; shift 3
  [ -s "$pics/$file" ] && return 0
  convert -size "$size" "$@" -gravity center -font "$font" -pointsize 64 \
    -fill 'rgba(255,255,255,0.85)' -stroke 'rgba(0,0,0,0.6)' -strokewidth 2 -annotate 0 "$label" \
    "$pics/$file"
}
make_picture dawn.jpg 1280x800 "Dawn" gradient:'#1d2b64-#f8cdda'
make_picture sea.jpg 1280x800 "Open sea" gradient:'#2193b0-#6dd5ed' -swirl 60
make_picture forest.jpg 1024x768 "Forest" plasma:'#134e5e-#71b280' -blur 0x3
make_picture ember.bmp 800x600 "Ember" radial-gradient:'#f12711-#f5af19'
make_picture night.gif 1280x720 "Night" gradient:'#0f2027-#2c5364' -swirl 180
make_picture tiles.jpg 160x100 "Tiles" pattern:checkerboard -scale 800% -colorize 40,10,60
make_picture dune.jpg 1600x900 "Dunes" gradient:'#ffe259-#ffa751' -wave 40x400

# ---- the settings file beside the saver link ----
settings=$demo/$name.002
{
  echo "[Set]"
  echo "RandomImage=0"
  echo "ImageInterval=2"
  echo "EffectSpeed2=3"
  echo "ImageSize=0"
  echo "PlayMusic=0"
  echo "BackgroundColor=0"
  echo
  echo "[Caption]"
  echo "Position=1"
  echo "FontName=DejaVu Sans"
  echo "FontSize=22"
  echo "FontBold=1"
  echo "FontColor=16777215"
  echo
  # No "Transitions" section: every style the settings allow stays enabled.
  echo "[captions]"
  echo "dawn.jpg=First light over the hills"
  echo "sea.jpg=Somewhere off the coast"
  echo "ember.bmp=Embers of the evening fire"
  echo
  echo "[Pictures]"
  echo "$pics/=1"
} > "$settings"
ln -sfn "$runtime" "$demo/$name"

if [ -n "${DISPLAY:-}" ]; then
  echo "demo: starting $demo/$name full screen (press a key or click to end it)"
  exec "$demo/$name" /s
fi

# ---- no display: a private X server, a recording, an animated GIF ----
for tool in Xvfb import; do
  command -v $tool >/dev/null || { echo "demo: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
frames=$demo/frames
rm -rf "$frames"; mkdir -p "$frames"
scratch=$(mktemp -d)
cleanup() {
  # The saver goes before its X server, so that it ends cleanly.
  if [ -n "${saver_pid:-}" ]; then kill "$saver_pid" 2>/dev/null || true; wait "$saver_pid" 2>/dev/null || true; fi
  if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
start_xvfb 1024x640 "$scratch/display"
mkdir -m 700 "$scratch/run"
XDG_RUNTIME_DIR=$scratch/run QT_QPA_PLATFORM=xcb "$demo/$name" /s >/dev/null 2>&1 &
saver_pid=$!
# The show opens on a black screen: the recording starts once the first picture stands
# whole (two captures alike, and not black), so the GIF opens on a picture.
probe=$scratch/probe.png
previous=$scratch/previous.png
for _ in $(seq 200); do
  kill -0 "$saver_pid" 2>/dev/null || break
  if import -silent -window root "$probe" 2>/dev/null; then
    if [ -s "$previous" ] && [ "$(convert "$probe" -format '%[fx:mean>0.02]' info:)" = 1 ] &&
       compare -metric AE "$probe" "$previous" null: >/dev/null 2>&1; then
      break
    fi
    mv "$probe" "$previous"
  fi
  sleep 0.05
done
echo "demo: recording the show on a private X server ($DISPLAY) for ${seconds}s..."
start_ms=$(date +%s%3N)
end=$((SECONDS + seconds))
n=0
while [ $SECONDS -lt $end ] && kill -0 "$saver_pid" 2>/dev/null; do
  import -silent -window root "$frames/$(printf '%04d' $n).png" 2>/dev/null && n=$((n + 1))
  sleep 0.05
done
[ $n -gt 0 ] || { echo "demo: nothing was recorded" >&2; exit 1; }
# Each frame stands for the time one capture took, so the GIF plays at the show's pace.
delay=$(( ($(date +%s%3N) - start_ms) / n / 10 ))
# In colour whatever the frames: ImageMagick 6 would take a grey palette for the whole
# animation from a frame that happens to hold no colour.
convert -delay "$delay" -loop 0 "$frames"/*.png -resize 640x -colorspace sRGB -layers Optimize "$demo/demo.gif"
rm -rf "$frames"
echo "demo: $n frames saved as $demo/demo.gif"
