#!/usr/bin/env bash
# Cross-builds the Windows programs with mingw-w64: build-win64/bin/ (x86-64) and
# build-win32/bin/ (i686) get the saver plumesaver.scr, plumescreen-render.exe,
# plumesaver-settings.exe and mpegdll.dll, and tests/ the core's unit tests. The picture, sound
# and database libraries are built once per architecture from Debian's source packages
# (scripts/win-deps.sh).
# `scripts/build-windows.sh x86_64` or `... i686` builds one of the two. PLUME_WIN_TESTS=OFF
# leaves the tests out; PLUME_WIN_TARGETS="plumesaver mpegdll" builds only those targets.
set -euo pipefail
cd "$(dirname "$0")/.."
# Compiler cache hits whatever folder the checkout is in: paths below it are hashed as
# relative ones, and the build folder's own path is left out of the hash (it only names
# where debug information was made).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
JOBS=${JOBS:-$(nproc)}
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)

arches=("$@")
[ ${#arches[@]} -gt 0 ] || arches=(x86_64 i686)
for arch in "${arches[@]}"; do
  case "$arch" in
    x86_64) dir=build-win64 ;;
    i686) dir=build-win32 ;;
    *) echo "build-windows: unknown architecture $arch" >&2; exit 2 ;;
  esac
  deps=$(scripts/win-deps.sh "$arch")
  cmake -S . -B "$dir" "${GEN[@]}" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/mingw-$arch.cmake" \
    -DPLUME_WIN_DEPS="$deps" -DPLUME_WERROR=ON -DPLUME_BENCH=OFF -DPLUME_TESTS="${PLUME_WIN_TESTS:-ON}" >/dev/null
  # PLUME_WIN_TARGETS (for instance "plumesaver mpegdll") builds only those targets.
  targets=()
  for t in ${PLUME_WIN_TARGETS:-}; do targets+=(--target "$t"); done
  cmake --build "$dir" -j"$JOBS" "${targets[@]}"
done
