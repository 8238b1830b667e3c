#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM.exe [ARGS...]: runs a 64-bit Windows program under wine64 with
# its own Wine prefix (made on first use), without a display and without Wine's chatter.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
wine_prefix "$1"
shift
export DISPLAY=
exec "$wine" "$@"
