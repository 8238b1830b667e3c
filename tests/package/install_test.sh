#!/usr/bin/env bash
# Installs the Debian package with apt (Debian's own packages only), then: every program
# says the build's version, every manual page opens, plumesaver-make-saver makes a saver
# over a picture folder whose full-screen show draws the picture on a private X server,
# and "apt remove" leaves none of the package's files behind. Needs root; skipped (77)
# otherwise, and when the package was already installed before the test.
#   install_test.sh DEB VERSION
set -eu
deb=$(readlink -f "$1") version=$2
[ "$(id -u)" = 0 ] || { echo "skipped: installing needs root"; exit 77; }
[ -f "$deb" ] || { echo "FAIL: no package $deb (scripts/package.sh makes it)"; exit 1; }
if dpkg-query -W -f='${Status}' plumesaver 2>/dev/null | grep -q "ok installed"; then
  echo "skipped: plumesaver is installed on this machine already"; exit 77
fi
work=$(mktemp -d)
xpid=""
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq plumesaver >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; echo "FAIL: apt-get install"; exit 1; }
files=$(dpkg -L plumesaver)

for p in plumesaver-make-saver plumesaver-settings plumesaver-library plumescreen-render plumesaver-idle; do
  out=$("$p" --version 2>&1) || fail "$p --version failed"
  [ "$out" = "$p (plumesaver) $version" ] || fail "$p --version says '$out'"
  man -w "$p" >/dev/null 2>&1 || fail "no manual page for $p"
done
out=$(/usr/libexec/plumesaver/plumesaver --version) || fail "the runtime's --version failed"
[ "$out" = "plumesaver $version" ] || fail "the runtime's --version says '$out'"
man -w plumesaver >/dev/null 2>&1 || fail "no manual page plumesaver"
[ -z "$(MANWIDTH=80 man plumesaver 2>&1 >/dev/null)" ] || fail "man plumesaver warns"

# A saver over a folder with one red picture, shown full screen on a private X server.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME/Pictures" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
convert -size 320x240 xc:'#d02020' "$HOME/Pictures/red.bmp"
plumesaver-make-saver "$HOME/savers/holiday" "$HOME/Pictures" >/dev/null || fail "make-saver failed"
. "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb 640x480 "$work/display" || { echo "FAIL: no X server"; exit 1; }
xpid=$xvfb_pid
QT_QPA_PLATFORM=xcb "$HOME/savers/holiday/plumesaver" /s >"$work/saver.log" 2>&1 &
saver=$!
shown=0
for _ in $(seq 1 40); do
  sleep 0.25
  pixel=$(import -window root -crop 1x1+320+240 -depth 8 txt:- 2>/dev/null | sed -n 2p)
  case $pixel in *"#D02020"*|*"#D02121"*|*"#D12020"*) shown=1; break ;; esac
done
[ "$shown" = 1 ] || { fail "the show did not draw the picture (centre pixel: $pixel)"; cat "$work/saver.log"; }
kill "$saver" 2>/dev/null; wait "$saver" 2>/dev/null || true

DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq plumesaver >"$work/apt.log" 2>&1 || fail "apt-get remove"
left=""
for f in $files; do
  [ "$f" = /. ] && continue
  if [ -d "$f" ] && [ ! -L "$f" ]; then
    case $f in */plumesaver|*/plumesaver/*) left="$left $f" ;; esac   # the package's own folders
  elif [ -e "$f" ] || [ -L "$f" ]; then
    left="$left $f"
  fi
done
[ -z "$left" ] || fail "left behind after removal:$left"
[ "$failures" = 0 ] && echo "package: installs, shows, removes cleanly"
exit "$failures"
