#!/usr/bin/env bash
# Installs the Debian packages Rungsmith needs to build, run and test. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-declarative-dev qt6-webengine-dev libqt6webenginecore6-bin libgl-dev
  qtkeychain-qt6-dev libcpp-httplib-dev libqt6sql6-sqlite
  xvfb xauth openbox xdotool x11-utils libxcb1-dev
  dbus-daemon gnome-keyring libsecret-1-0
  fonts-dejavu-core curl
  hardinfo
  librsvg2-bin desktop-file-utils appstream lintian file imagemagick
  clang libclang-rt-14-dev clang-tidy openssl libssl-dev tinyproxy squid microsocks
  weston qt6-wayland
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0 dbus-bin
  orca speech-dispatcher
  wrk nginx-light
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
echo "install-deps: installing ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
