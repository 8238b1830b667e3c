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
}
