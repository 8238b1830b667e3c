#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent: the package lists are refreshed only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-image-formats-plugins
  qt6-qpa-plugins libqt6svg6
  libjpeg62-turbo-dev libgif-dev zlib1g-dev libmpg123-dev libout123-0
  libx11-dev libxext-dev libxres-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick
  pulseaudio pulseaudio-utils lame sox libsox-fmt-mp3
  mpg123 time
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-dejavu-core fontconfig
  xscreensaver xscreensaver-data
  qt6-wayland sway swayidle grim wtype dbus-daemon
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
