#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demo saver (demo/) and starts it full
# screen; without a display it records the show into demo/demo.gif instead.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
cmake -S . -B build "${GEN[@]}" >/dev/null
cmake --build build -j"$(nproc)"
exec ./scripts/demo.sh "$@"
