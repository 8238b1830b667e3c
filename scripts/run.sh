#!/usr/bin/env bash
# Installs what is missing, builds, and starts the saver full screen.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
cmake -S . -B build "${GEN[@]}" >/dev/null
cmake --build build -j"$(nproc)"
exec build/bin/plumesaver /s "$@"
