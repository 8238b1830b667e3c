#!/bin/sh
# Peak resident memory of loading each picture file for a full-HD control, as the slide show
# does: small files that declare huge pictures, the densest legitimate files, and a real
# 15000 x 15000 PNG. Prints one line per file: size on disk, peak memory, and what loading gave.
#   bench/loader/peak-memory.sh [BUILD_DIR] [--image-size M]
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/bin/loader_memory_files" "$dir"
printf '%-30s %12s %10s  %s\n' file bytes "peak MB" result
for f in "$dir"/*; do
  out=$(QT_QPA_PLATFORM=offscreen /usr/bin/time -v "$build/bin/plumescreen-render" --load "$f" --control 1920x1080 "$@" 2>&1 || true)
  kb=$(printf '%s\n' "$out" | sed -n 's/.*Maximum resident set size (kbytes): //p')
  result=$(printf '%s\n' "$out" | grep -m1 -E '^(picture|plumescreen-render)' || echo '?')
  printf '%-30s %12s %10s  %s\n' "$(basename "$f")" "$(stat -c %s "$f")" "$((kb / 1024))" "$result"
done
