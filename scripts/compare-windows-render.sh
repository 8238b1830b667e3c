#!/usr/bin/env bash
# Checks that the Windows build computes what the Linux build computes: every transition
# style rendered at a few progress values (a whole run from 10 in steps of 30) must give the
# same BMP bytes and the same invalidation lines from build/bin/plumescreen-render and from
# build-win64/bin/plumescreen-render.exe under wine64; and --load must prepare a JPEG and a GIF
# picture to the same pixels. The input pictures are made here. (BMP pictures are read by the
# shell's picture decoder, Qt's on Linux, which the Windows build has not yet.)
set -euo pipefail
cd "$(dirname "$0")/.."
linux=${PLUME_LINUX_BUILD:-build}/bin/plumescreen-render
win_dir=${PLUME_WIN64_BUILD:-build-win64}
win=$win_dir/bin/plumescreen-render.exe
[ -x "$linux" ] && [ -f "$win" ] || { echo "compare-windows-render: build $linux and $win first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/linux" "$work/win"
cp "$win" "$work/render.exe"

# Two 24-bit pictures of an odd width (rows padded) with patterns that show any misplaced pixel.
python3 - "$work" <<'PY'
import struct, sys
def bmp(path, w, h, pixel):
    stride = (w * 3 + 3) & ~3
    rows = b"".join(bytes(b for x in range(w) for b in pixel(x, y)) + bytes(stride - w * 3) for y in range(h - 1, -1, -1))
    head = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    open(path, "wb").write(head + info + rows)
d = sys.argv[1]
bmp(d + "/old.bmp", 157, 101, lambda x, y: ((x * 5) & 255, (y * 7) & 255, ((x ^ y) * 3) & 255))
bmp(d + "/new.bmp", 157, 101, lambda x, y: (255 - ((x * y) & 255), (x + 3 * y) & 255, 40 if (x // 8 + y // 8) % 2 else 220))
PY

args="--old old.bmp --new new.bmp --progress 10 --step 30 --seed 7"
echo '@echo off' > "$work/run.bat"
for style in $(seq 1 127); do
  (cd "$work" && "$OLDPWD/$linux" $args --style "$style" --frames "linux/$style" > "linux/$style.txt")
  printf 'render.exe %s --style %d --frames win\\%d > win\\%d.txt\r\n' "$args" "$style" "$style" "$style" >> "$work/run.bat"
done

# The pictures for --load: the tool writes BMP only, so ImageMagick turns one of ours into
# JPEG and GIF.
convert "$work/new.bmp" -quality 85 "$work/load.jpg"
convert "$work/new.bmp" "$work/load.gif"
for f in load.jpg load.gif; do
  (cd "$work" && "$OLDPWD/$linux" --load "$f" --control 320x200 --image-size 1 --out "linux/$f.bmp" | grep -v '^ms' > "linux/$f.txt")
  printf 'render.exe --load %s --control 320x200 --image-size 1 --out win\\%s.bmp > win\\%s.txt\r\n' "$f" "$f" "$f" >> "$work/run.bat"
done

# One Wine session runs every Windows command.
(cd "$work" && "$OLDPWD/scripts/wine-run.sh" "$OLDPWD/$win_dir/wine" cmd /c run.bat)
for f in "$work"/win/*.txt; do
  tr -d '\r' < "$f" | grep -v '^ms' > "$f.unix" || true
  mv "$f.unix" "$f"
done

for f in load.jpg load.gif; do
  [ -f "$work/linux/$f.bmp" ] || { echo "compare-windows-render: the Linux build did not load $f" >&2; exit 1; }
done
if ! diff -r "$work/linux" "$work/win" > "$work/diff.txt"; then
  head -n 40 "$work/diff.txt" >&2
  echo "compare-windows-render: the Windows build differs from the Linux build" >&2
  exit 1
fi
frames=$(find "$work/linux" -name '*.bmp' | wc -l)
echo "compare-windows-render: 127 styles and 2 loaded pictures, $frames BMP files and their invalidation lines identical"
