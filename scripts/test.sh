#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, runs every test, builds the
# packages and checks the Debian one with lintian, then runs the unit and thread tests again
# under AddressSanitizer + UndefinedBehaviorSanitizer (with assertions on) and
# ThreadSanitizer, and gives each fuzz target a short run. Meanwhile, in the background, the
# Windows cross build is made and its 64-bit tests run under wine64 (PLUME_WINDOWS=0 skips
# it). Each phase's time is printed at the end.
#
# Where the time goes on a new machine (2 cores), and how it is kept down:
# - The plain build uses Debian's compiler flags (dpkg-buildflags) and build type, so the
#   package build that follows is served from the compiler cache: each tree is compiled once.
# - The Windows libraries (libjpeg-turbo, giflib, mpg123, SQLite, from Debian's source
#   packages) are cross-built from the start, at a lower priority, beside the plain build and
#   tests (configure scripts on one core, tests that mostly wait on X servers and timers).
# - Test sources compile without optimisation and the sanitizer builds at -O1: most of a cold
#   build is the test sources and the instrumented code. The fuzz runs go one per core.
# - The test run's builds link with lld: a sanitizer build links 180-odd programs.
# - The i686 programs cannot run here (the kernel runs no 32-bit x86 code): only the saver and
#   its decoding library are built for i686, which is what the 32-bit ZIP holds.
set -euo pipefail
cd "$(dirname "$0")/.."
T0=$SECONDS
./scripts/setup.sh

JOBS=$(nproc)
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
export QT_QPA_PLATFORM=offscreen
# Compiler cache hits whatever folder the checkout is in: paths below it are hashed as
# relative ones, and the build folder's own path is left out of the hash (it only names
# where debug information was made).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

PHASES=()
phase_start=$SECONDS
step() { printf '\n== %s\n' "$*"; phase_start=$SECONDS; }
done_phase() { PHASES+=("$(printf '%6d s  %s' $((SECONDS - phase_start)) "$1")"); }
report_times() {
  echo
  echo "time per phase:"
  printf '  %s\n' "${PHASES[@]}"
  printf '  %6d s  total\n' $((SECONDS - T0))
  # A full run's trees reach about 8 GB while it runs (3.6 GB once the Wine prefixes go),
  # besides the compiler cache: a run that fails on a full disk shows it here.
  df -h . | awk 'NR == 2 { print "disk: " $4 " free of " $2 }'
}
trap 'status=$?; [ "$status" = 0 ] || { report_times; echo "FAILED (status $status)"; }' EXIT
PHASES+=("$(printf '%6d s  %s' $((SECONDS - T0)) "setup (Debian packages)")")

deps_pid=""
if [ "${PLUME_QUICK:-0}" != "1" ] && [ "${PLUME_WINDOWS:-1}" != "0" ]; then
  # The Windows libraries, built once into a cache outside the tree, from the start: much of
  # their build is configure scripts on one core, which the plain build's second core would
  # otherwise wait beside. At a lower priority, so the plain build comes first.
  (nice -n 10 scripts/win-deps.sh x86_64 && nice -n 10 scripts/win-deps.sh i686) >build-windows-deps.log 2>&1 &
  deps_pid=$!
fi

step "build (warnings are errors; the package's compiler flags)"
# The flags debian/rules builds with, so that the package build reuses these objects.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS" LDFLAGS
cmake -S . -B build "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUME_WERROR=ON -DPLUME_LLD=ON >/dev/null
# debhelper builds with LC_ALL=C.UTF-8, which the compiler cache hashes too.
LC_ALL=C.UTF-8 cmake --build build -j"$JOBS"
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS OBJCFLAGS OBJCXXFLAGS FFLAGS FCFLAGS
done_phase "plain build"

step "tests"
# The Windows saver's end-to-end tests need the cross build: they run in the Windows phase;
# the package's tests need the package: they run after it is built.
(cd build && ctest --output-on-failure -j"$JOBS" -LE "windows|package" --timeout 300)
done_phase "plain tests"

if [ "${PLUME_QUICK:-0}" != "1" ]; then
  step "Debian package and lintian"
  PLUME_PACKAGE_WINDOWS=0 scripts/package.sh
  # Errors fail the run; the warnings left are listed in debian/README.lintian with why.
  lintian --fail-on error --display-info \
    build-package/plumesaver_*.changes | tee build-package/lintian.log
  (cd build && ctest --output-on-failure -L package --timeout 600)
  done_phase "Debian package, lintian, package tests"

  win_pid=""
  if [ -n "$deps_pid" ]; then
    step "Windows libraries (waiting for their build)"
    wait "$deps_pid" || { tail -n 40 build-windows-deps.log; exit 1; }
    done_phase "Windows libraries (rest of their build)"
    step "Windows cross build and its tests under wine64 (in the background, log in build-windows.log)"
    (
      start=$SECONDS
      scripts/build-windows.sh x86_64
      # The i686 programs cannot run here: the saver and its library are built (and linked).
      PLUME_WIN_TARGETS="plumesaver mpegdll" PLUME_WIN_TESTS=OFF scripts/build-windows.sh i686
      echo "Windows builds took $((SECONDS - start)) s"
      (cd build-win64 && ctest --output-on-failure -j"$JOBS" --timeout 600)
      # The saver itself under wine64 on a private X server, driven from the Linux build.
      (cd build && ctest --output-on-failure -L windows --timeout 600)
      scripts/compare-windows-render.sh
      # The ZIPs from the cross builds.
      scripts/package.sh --windows-only
      (cd build && ctest --output-on-failure -R Package.WindowsZips)
      # The Wine prefixes (0.7 GB each, most of the tree's size) are made again when a test
      # needs one; a failed phase keeps them to look into.
      find build-win64 -maxdepth 1 -type d -name 'wine*' -exec rm -rf {} +
      echo "Windows phase took $((SECONDS - start)) s"
    ) > build-windows.log 2>&1 &
    win_pid=$!
    done_phase "Windows phase started"
  fi

  # Assertions stay on here (the region engine checks its invariant at every operation):
  # the optimised builds above compile them out.
  step "AddressSanitizer + UndefinedBehaviorSanitizer build, assertions on"
  cmake -S . -B build-asan "${GEN[@]}" -DPLUME_WERROR=ON -DPLUME_SANITIZE=ON -DPLUME_ASSERTS=ON -DPLUME_BENCH=OFF -DPLUME_LLD=ON >/dev/null
  # Only the tests it runs and the programs they start (plume_check_tests): no saver, no
  # end-to-end test. Unbuilt test programs stand as unlabelled placeholders, left out by -L.
  cmake --build build-asan -j"$JOBS" --target plume_check_tests
  done_phase "ASan+UBSan build"
  step "AddressSanitizer + UndefinedBehaviorSanitizer tests"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j"$JOBS" -L "unit|thread" -LE "e2e|windows|package" --timeout 600)
  done_phase "ASan+UBSan tests"

  step "ThreadSanitizer build (animation-thread tests)"
  cmake -S . -B build-tsan "${GEN[@]}" -DPLUME_WERROR=ON -DPLUME_TSAN=ON -DPLUME_BENCH=OFF -DPLUME_LLD=ON >/dev/null
  cmake --build build-tsan -j"$JOBS" --target plume_thread_tests
  (cd build-tsan && TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/../tests/tsan.supp" ctest --output-on-failure -L thread --timeout 600)
  done_phase "TSan build and thread tests"

  step "fuzz targets (short runs)"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz "${GEN[@]}" -DPLUME_FUZZ=ON -DPLUME_TESTS=OFF -DPLUME_BENCH=OFF -DPLUME_LLD=ON >/dev/null
  cmake --build build-fuzz -j"$JOBS" --target plume_fuzzers
  # One run per core at a time: each is a single process.
  fuzz_one() {
    echo "fuzzing $(basename "$1")"
    "$1" -max_total_time="${PLUME_FUZZ_SECONDS:-20}" >/dev/null 2>build-fuzz/"$(basename "$1")".log \
      || { tail -n 40 build-fuzz/"$(basename "$1")".log; return 1; }
  }
  fuzz_pids=()
  for f in build-fuzz/fuzz/*_fuzz; do
    [ -x "$f" ] || continue
    if [ "${#fuzz_pids[@]}" -ge "$JOBS" ]; then
      wait "${fuzz_pids[0]}" || exit 1
      fuzz_pids=("${fuzz_pids[@]:1}")
    fi
    fuzz_one "$f" &
    fuzz_pids+=($!)
  done
  for p in "${fuzz_pids[@]}"; do wait "$p" || exit 1; done
  done_phase "fuzz build and runs"

  if [ -n "$win_pid" ]; then
    step "Windows cross build and its tests"
    if ! wait "$win_pid"; then
      tail -n 60 build-windows.log
      exit 1
    fi
    grep -E "tests passed|identical|took|package:" build-windows.log
    done_phase "Windows phase (what was left after the fuzz runs)"
  fi
fi
report_times
echo
echo "all checks passed"
