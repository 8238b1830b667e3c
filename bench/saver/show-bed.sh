# Sourced by the saver benchmarks: a private work folder with "pics" and a private "run"
# folder (the saver's runtime directory), and a clean-up on exit that ends the saver
# ($saver_pid) before its X server ($xvfb_pid, started with start_xvfb), so that it ends
# cleanly.
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
work=$(mktemp -d)
cleanup() {
  if [ -n "${saver_pid:-}" ]; then kill "$saver_pid" 2>/dev/null || true; wait "$saver_pid" 2>/dev/null || true; fi
  if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/pics" "$work/run"
chmod 700 "$work/run"
