# Sourced by the scripts that run Windows programs under wine64: $wine and $wineserver, the
# 64-bit Wine programs, and `wine_prefix DIR`, which makes DIR a Wine prefix of its own
# (created on first use) and sets Wine's environment for it: 64-bit, no debug chatter, and
# no offer to install the .NET and HTML components.
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || echo wine64)
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || echo wineserver)

wine_prefix() {
  mkdir -p "$1"
  export WINEPREFIX
  WINEPREFIX=$(cd "$1" && pwd)
  export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # Programs started side by side in a new prefix race in Wine's making of it (one of them
  # loses its server connection): the first makes it whole, under a lock, while the others
  # wait; the registry is on disk once its server has ended.
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    (
      flock 9
      if [ ! -f "$WINEPREFIX/system.reg" ]; then
        DISPLAY= "$wine" wineboot --init >/dev/null 2>&1 || true
        "$wineserver" -w
      fi
    ) 9>"$WINEPREFIX/.making.lock"
  fi
}
