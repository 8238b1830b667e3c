#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent: the package lists are refreshed only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  clang libclang-rt-14-dev
  # lld links the test and sanitizer builds in a fraction of the time ld takes.
  lld
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-image-formats-plugins
  qt6-qpa-plugins libqt6svg6
  libjpeg62-turbo-dev libgif-dev zlib1g-dev libmpg123-dev libout123-0
  # HEIC/HEIF (libde265 inside; x265 for the tests' fixtures) and AVIF (aom, dav1d).
  libheif-dev libavif-dev
  # The photo library's index.
  libsqlite3-dev
  libx11-dev libxext-dev libxres-dev libxcb-shm0-dev libwayland-dev qt6-base-private-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick
  pulseaudio pulseaudio-utils lame sox libsox-fmt-mp3
  mpg123 time
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-dejavu-core fontconfig
  # A FUSE file system whose reads hang, for the test of a share that stalls.
  python3-fusepy fuse3
  xscreensaver xscreensaver-data
  qt6-wayland sway swayidle grim wtype dbus-daemon xwayland
  # The Windows cross build: compilers with std::thread, Wine for its tests, nasm for
  # libjpeg-turbo's SIMD, dpkg-dev to unpack the libraries' Debian source packages, tclsh to
  # generate SQLite's single-file source from its package, and Wine's own fonts (its
  # "MS Sans Serif" and friends) for the windows of the dialog tests.
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  gcc-mingw-w64-x86-64-posix gcc-mingw-w64-i686-posix
  wine wine64 nasm dpkg-dev tcl fonts-wine
  # The packages: Debian's package tooling and its checker, the desktop-entry checker, the
  # manual-page reader the package test uses, and zip for the Windows archives.
  debhelper fakeroot lintian desktop-file-utils man-db zip
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# The Windows build compiles its picture and sound libraries from the source packages of the
# archive the Linux build installs from. Their deb-src entries are copies of this machine's own
# deb entries for its release (never an address written here).
add_source_entries() {
  local codename list=/etc/apt/sources.list.d/plumesaver-deb-src
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || return 1
  if grep -rqsE '^[[:space:]]*(Types:.*deb-src|deb-src[[:space:]])' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 1
  fi
  local f out=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # Stanzas of type deb whose suites are this release's, repeated as deb-src.
    out+=$(awk -v rel="$codename" '
      function flush() {
        if (deb && ours) { sub(/^Types:[^\n]*/, "Types: deb-src", s); printf "%s\n", s }
        s = ""; deb = 0; ours = 0
      }
      /^[[:space:]]*$/ { flush(); next }
      /^#/ { next }
      {
        s = s $0 "\n"
        if ($1 == "Types:") for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1
        if ($1 == "Suites:") for (i = 2; i <= NF; i++) if ($i == rel || index($i, rel "-") == 1) ours = 1
      }
      END { flush() }' "$f")
  done
  if [ -n "$out" ]; then
    printf '%s\n' "$out" | $SUDO tee "$list.sources" >/dev/null
    return 0
  fi
  # One-line format: "deb [options] URI SUITE COMPONENTS..." lines of this release.
  out=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | awk -v rel="$codename" '
    $1 != "deb" { next }
    { n = 2; if ($2 ~ /^\[/) { while (n <= NF && $n !~ /\]$/) n++; n++ } }
    $(n + 1) == rel || index($(n + 1), rel "-") == 1 { sub(/^deb/, "deb-src"); print }')
  [ -n "$out" ] || return 1
  printf '%s\n' "$out" | $SUDO tee "$list.list" >/dev/null
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sources_added=0
if add_source_entries; then sources_added=1; fi

if [ ${#missing[@]} -eq 0 ]; then
  if [ "$sources_added" = 1 ]; then $SUDO apt-get update -qq; fi
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
