#!/usr/bin/env bash
# bench-windows.sh [STYLE...]: the median frame time (plumescreen-render --bench, 1920x1080)
# of a few styles from the Linux build and from the 64-bit Windows build under wine64, side
# by side in one run. The figures share the machine with whatever else runs on it.
set -euo pipefail
cd "$(dirname "$0")/.."
linux=${PLUME_LINUX_BUILD:-build}/bin/plumescreen-render
win_dir=${PLUME_WIN64_BUILD:-build-win64}
styles=("$@")
[ ${#styles[@]} -gt 0 ] || styles=(1 20 60 90 118 120)
figure() { tr -d '\r' | awk -v s="$1" '$1 == "style" && $2 == s { print $4 }'; }
printf '%-6s %12s %12s\n' style linux_ms wine64_ms
for s in "${styles[@]}"; do
  l=$("$linux" --bench --style "$s" | figure "$s")
  w=$(scripts/wine-run.sh "$win_dir/wine" "$win_dir/bin/plumescreen-render.exe" --bench --style "$s" | figure "$s")
  printf '%-6s %12s %12s\n' "$s" "$l" "$w"
done
