#!/usr/bin/env bash
# Checks that the Windows build computes what the Linux build computes: every transition
# style rendered at a few progress values (a whole run from 10 in steps of 30) must give the
# same BMP bytes and the same invalidation lines from build/bin/plumescreen-render and from
# build-win64/bin/plumescreen-render.exe under wine64; --load must prepare JPEG, GIF, BMP,
# PNG, TIFF and ICO pictures (read by each shell's own decoder beyond JPEG and GIF: Qt's
# reader on Linux, the system's imaging component on Windows) to the same pixels, shrunk or
# not, and refuse the same hostile files. Captions are drawn by each system's own fonts, so
# for them only the place of the text is compared. The input pictures are made here.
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
# JPEG and GIF; the lossless formats are written here byte by byte, with transparent and
# half-transparent parts where the format has alpha (laid over --color on both systems).
convert "$work/new.bmp" -quality 85 "$work/load.jpg"
convert "$work/new.bmp" "$work/load.gif"
cp "$work/new.bmp" "$work/load.bmp"
python3 - "$work" <<'PY'
import struct, sys, zlib
d = sys.argv[1]
def colour(x, y): return (255 - ((x * y) & 255), (x + 3 * y) & 255, 40 if (x // 8 + y // 8) % 2 else 220)  # B, G, R
def clear(x, y): return 0 if (x // 16 + y // 16) % 3 == 0 else 255
def graded(x, y): return 255 if (x // 16 + y // 16) % 3 else (x * 37 + y * 11) & 255
def png(path, w, h, alpha):
    raw = b"".join(b"\0" + bytes(v for x in range(w) for v in (colour(x, y)[2], colour(x, y)[1], colour(x, y)[0], alpha(x, y))) for y in range(h))
    chunk = lambda t, data: struct.pack(">I", len(data)) + t + data + struct.pack(">I", zlib.crc32(t + data))
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    out += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(out)
    return out
def tiff(path, w, h, alpha):
    n = 4 if alpha else 3
    pixels = bytes(v for y in range(h) for x in range(w) for v in (colour(x, y)[2], colour(x, y)[1], colour(x, y)[0]) + ((alpha(x, y),) if alpha else ()))
    entries = [(256, 4, 1, w), (257, 4, 1, h), (258, 3, n, 0), (259, 3, 1, 1), (262, 3, 1, 2), (273, 4, 1, 0),
               (277, 3, 1, n), (278, 4, 1, h), (279, 4, 1, len(pixels)), (284, 3, 1, 1)] + ([(338, 3, 1, 2)] if alpha else [])
    depths = 8 + 2 + 12 * len(entries) + 4
    entries[2] = (258, 3, n, depths)
    entries[5] = (273, 4, 1, depths + 2 * n)
    out = b"II*\0" + struct.pack("<IH", 8, len(entries)) + b"".join(struct.pack("<HHII", *e) for e in entries)
    open(path, "wb").write(out + struct.pack("<I", 0) + struct.pack("<H", 8) * n + pixels)
def ico(path, w, h, alpha, embedded=None):
    if embedded is None:
        mask_stride = (w + 31) // 32 * 4
        mask = b""
        for y in range(h - 1, -1, -1):
            bits = bytearray(mask_stride)
            for x in range(w):
                if alpha(x, y) == 0: bits[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(bits)
        body = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, 0, 0, 0, 0, 0)
        body += bytes(v for y in range(h - 1, -1, -1) for x in range(w) for v in colour(x, y) + (alpha(x, y),)) + mask
    else:
        body = embedded
    head = struct.pack("<HHHBBBBHHII", 0, 1, 1, w % 256, h % 256, 0, 0, 1, 32, len(body), 22)
    open(path, "wb").write(head + body)
png(d + "/load.png", 157, 101, graded)
tiff(d + "/load.tif", 157, 101, None)
# White, for the captions: any other colour than the white and the surface's is text.
white = colour
colour = lambda x, y: (255, 255, 255)
png(d + "/white.png", 157, 101, lambda x, y: 255)
tiff(d + "/white.tif", 157, 101, None)
colour = white
tiff(d + "/load-alpha.tif", 157, 101, clear)
ico(d + "/load.ico", 64, 48, clear)
ico(d + "/load-png.ico", 64, 48, None, png(d + "/inner.png", 64, 48, graded))
# Hostile: cut short, a header declaring far more than the bytes hold, absurd sizes.
whole = open(d + "/load.png", "rb").read()
open(d + "/cut.png", "wb").write(whole[: len(whole) // 2])
hollow = bytearray(whole[:33]); hollow[16:24] = struct.pack(">II", 16000, 16000)
open(d + "/hollow.png", "wb").write(bytes(hollow) + whole[-12:])
t = bytearray(open(d + "/load.tif", "rb").read()); t[18:22] = struct.pack("<I", 70000)
open(d + "/huge.tif", "wb").write(bytes(t))
i = open(d + "/load.ico", "rb").read()
open(d + "/cut.ico", "wb").write(i[: len(i) // 3])
b = bytearray(open(d + "/load.bmp", "rb").read()); b[18:26] = struct.pack("<ii", 100000, -100000)
open(d + "/huge.bmp", "wb").write(bytes(b))
PY
loads="load.jpg load.gif load.bmp load.png load.tif load-alpha.tif load.ico load-png.ico"
hostile="cut.png hollow.png huge.tif cut.ico huge.bmp"
load_args="--control 320x200 --image-size 1 --color 0x00C86409"
# Shrunk to fit, row by row on both systems. (Qt's reader shrinks 8-bit colour PNGs itself
# while decoding, with its own filter, so those are not expected to match and are left out.)
shrink_args="--control 100x80 --image-size 0 --color 0x00C86409"
caption_args="--control 320x200 --image-size 1 --caption Holiday_42 --caption-position 3 --color 0x00C86409"
mkdir -p "$work/linux/caption" "$work/win/caption"
run_load() {  # run_load NAME OUT ARGS...: both systems load NAME into OUT.bmp and OUT.txt
  local f=$1 out=$2; shift 2
  (cd "$work" && "$OLDPWD/$linux" --load "$f" "$@" --out "linux/$out.bmp" 2> "linux/$out.err" | grep -v '^ms' > "linux/$out.txt")
  printf 'render.exe --load %s %s --out win\\%s.bmp > win\\%s.txt 2> win\\%s.err\r\n' "$f" "$*" "${out//\//\\}" \
    "${out//\//\\}" "${out//\//\\}" >> "$work/run.bat"
}
for f in $loads; do run_load "$f" "$f" $load_args; done
for f in load.bmp load.tif load-alpha.tif; do run_load "$f" "shrunk-$f" $shrink_args; done
for f in $hostile; do run_load "$f" "$f" $load_args; done
for f in white.png white.tif; do run_load "$f" "caption/$f" $caption_args; done

# One Wine session runs every Windows command.
(cd "$work" && "$OLDPWD/scripts/wine-run.sh" "$OLDPWD/$win_dir/wine" cmd /c run.bat)
for f in $(find "$work/win" -name '*.txt' -o -name '*.err'); do
  tr -d '\r' < "$f" | grep -v '^ms' > "$f.unix" || true
  mv "$f.unix" "$f"
done

# A picture either build did not prepare at all: what that run wrote on its error output.
for f in $loads; do
  for sys in linux win; do
    [ -f "$work/$sys/$f.bmp" ] && continue
    echo "compare-windows-render: the $sys build did not load $f; its error output:" >&2
    cat "$work/$sys/$f.err" >&2 2>/dev/null || echo "(none)" >&2
    exit 1
  done
done
# Hostile files: refused on both systems, with the reason on the error output, never a crash.
for f in $hostile; do
  for sys in linux win; do
    if ! grep -qx 'picture none' "$work/$sys/$f.txt" || ! grep -q 'picture skipped: ' "$work/$sys/$f.err"; then
      echo "compare-windows-render: $sys did not refuse $f with a reason" >&2
      exit 1
    fi
  done
done
# Captions: the same picture and image lines; the text's pixels (neither the picture's white
# nor the surface's colour) exist on both systems, in the same place within a few pixels.
python3 - "$work" <<'PY'
import struct, sys
d = sys.argv[1]
surface = bytes((0xC8, 0x64, 0x09))
def text_box(path):
    b = open(path, "rb").read()
    off, (w, h) = struct.unpack_from("<I", b, 10)[0], struct.unpack_from("<ii", b, 18)
    stride = (w * 3 + 3) & ~3
    xs, ys = [], []
    for y in range(abs(h)):
        row = off + (y if h < 0 else abs(h) - 1 - y) * stride
        for x in range(w):
            p = b[row + 3 * x: row + 3 * x + 3]
            if p != b"\xff\xff\xff" and p != surface:
                xs.append(x); ys.append(y)
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1, abs(h)) if xs else None
bad = []
for f in ("white.png", "white.tif"):
    boxes = {s: text_box(f"{d}/{s}/caption/{f}.bmp") for s in ("linux", "win")}
    print(f"compare-windows-render: caption text on {f}: Linux {boxes['linux'][:4] if boxes['linux'] else None},"
          f" Windows {boxes['win'][:4] if boxes['win'] else None}")
    if None in boxes.values():
        bad.append(f"no caption text on {f}")
        continue
    (l1, t1, r1, b1, h), (l2, t2, r2, b2, _) = boxes["linux"], boxes["win"]
    # Centred on the same column, at the bottom of the control: the fonts differ in width and height.
    if abs((l1 + r1) - (l2 + r2)) > 8 or abs(b1 - b2) > 6 or min(t1, t2) < h // 2:
        bad.append(f"{f}: the caption is not in the same place")
if bad:
    sys.exit("compare-windows-render: " + "; ".join(bad))
PY
for f in white.png white.tif; do
  diff -q "$work/linux/caption/$f.txt" "$work/win/caption/$f.txt" >/dev/null ||
    { echo "compare-windows-render: the captioned $f is prepared differently" >&2; exit 1; }
done
rm -rf "$work"/{linux,win}/caption "$work"/{linux,win}/*.err

if ! diff -r "$work/linux" "$work/win" > "$work/diff.txt"; then
  head -n 40 "$work/diff.txt" >&2
  echo "compare-windows-render: the Windows build differs from the Linux build" >&2
  exit 1
fi
frames=$(find "$work/linux" -name '*.bmp' | wc -l)
loaded=$(echo $loads | wc -w)
echo "compare-windows-render: 127 styles, $loaded loaded pictures (3 of them also shrunk) and $(echo $hostile | wc -w) refused files: $frames BMP files and their lines identical; captions in place"
