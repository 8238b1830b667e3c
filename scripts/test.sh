#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, runs every test, then runs the
# unit and thread tests again under AddressSanitizer + UndefinedBehaviorSanitizer (with
# assertions on) and ThreadSanitizer, and gives each fuzz target a short run. Meanwhile, in the
# background, the Windows cross build is made and its 64-bit tests run under wine64
# (PLUME_WINDOWS=0 skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

JOBS=$(nproc)
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
export QT_QPA_PLATFORM=offscreen
# Compiler cache hits across clones in other folders.
# Compiler cache hits whatever folder the checkout is in: paths below it are hashed as
# relative ones, and the build folder's own path is left out of the hash (it only names
# where debug information was made).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

step() { printf '\n== %s\n' "$*"; }

step "build (warnings are errors)"
cmake -S . -B build "${GEN[@]}" -DPLUME_WERROR=ON >/dev/null
cmake --build build -j"$JOBS"

step "tests"
# The Windows saver's end-to-end tests need the cross build: they run in the Windows phase.
(cd build && ctest --output-on-failure -j"$JOBS" -LE windows --timeout 300)

if [ "${PLUME_QUICK:-0}" != "1" ]; then
  win_pid=""
  if [ "${PLUME_WINDOWS:-1}" != "0" ]; then
    step "Windows cross build and its tests under wine64 (in the background, log in build-windows.log)"
    (
      start=$SECONDS
      scripts/build-windows.sh
      (cd build-win64 && ctest --output-on-failure -j"$JOBS" --timeout 600)
      # The saver itself under wine64 on a private X server, driven from the Linux build.
      (cd build && ctest --output-on-failure -L windows --timeout 600)
      scripts/compare-windows-render.sh
      echo "Windows phase took $((SECONDS - start)) s"
    ) > build-windows.log 2>&1 &
    win_pid=$!
  fi

  # Assertions stay on here (the region engine checks its invariant at every operation):
  # the optimised builds above compile them out.
  step "AddressSanitizer + UndefinedBehaviorSanitizer build, assertions on"
  cmake -S . -B build-asan "${GEN[@]}" -DPLUME_WERROR=ON -DPLUME_SANITIZE=ON -DPLUME_ASSERTS=ON -DPLUME_BENCH=OFF >/dev/null
  cmake --build build-asan -j"$JOBS"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j"$JOBS" -LE "e2e|windows" --timeout 600)

  step "ThreadSanitizer build (animation-thread tests)"
  cmake -S . -B build-tsan "${GEN[@]}" -DPLUME_WERROR=ON -DPLUME_TSAN=ON -DPLUME_BENCH=OFF >/dev/null
  cmake --build build-tsan -j"$JOBS" --target plume_thread_tests
  (cd build-tsan && TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/../tests/tsan.supp" ctest --output-on-failure -L thread --timeout 600)

  step "fuzz targets (short runs)"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz "${GEN[@]}" -DPLUME_FUZZ=ON -DPLUME_TESTS=OFF -DPLUME_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j"$JOBS" --target plume_fuzzers
  for f in build-fuzz/fuzz/*_fuzz; do
    [ -x "$f" ] || continue
    echo "fuzzing $(basename "$f")"
    "$f" -max_total_time="${PLUME_FUZZ_SECONDS:-20}" >/dev/null 2>build-fuzz/"$(basename "$f")".log \
      || { tail -n 40 build-fuzz/"$(basename "$f")".log; exit 1; }
  done

  if [ -n "$win_pid" ]; then
    step "Windows cross build and its tests"
    if ! wait "$win_pid"; then
      tail -n 60 build-windows.log
      exit 1
    fi
    grep -E "tests passed|identical|Windows phase took" build-windows.log
  fi
fi
echo
echo "all checks passed"
