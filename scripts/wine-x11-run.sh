#!/usr/bin/env bash
# wine-x11-run.sh PREFIX PROGRAM.exe [ARGS...]: runs a 64-bit Windows program that opens
# windows under wine64, with its own Wine prefix (made on first use) on a private virtual X
# server. No window manager runs there, so Wine's X11 driver is told to leave its windows
# unmanaged: they appear, move and close at once. Set PLUME_WINE_SCREEN=WxH for another
# screen size (default 1280x800). Give each test that may run beside another a prefix of its
# own: the prefix's processes are ended when the program returns.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
wine_prefix "$1"
shift

displayfile=$(mktemp)
xvfb_pid=
cleanup() {
  # The prefix's processes hold connections to this X server: end them before it goes.
  "$wineserver" -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -f "$displayfile"
}
trap cleanup EXIT
start_xvfb "${PLUME_WINE_SCREEN:-1280x800}" "$displayfile"

if [ ! -e "$WINEPREFIX/.unmanaged-windows" ]; then
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  # The prefix names Wine's own fonts (fonts-wine) in its Fonts folder but this Wine does
  # not find them there; without them dialogs get a wider stand-in for "MS Sans Serif".
  if [ -d /usr/share/wine/fonts ]; then
    ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
  fi
  touch "$WINEPREFIX/.unmanaged-windows"
fi
set +e
"$wine" "$@"
status=$?
set -e
exit $status
