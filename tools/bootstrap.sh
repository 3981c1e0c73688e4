#!/usr/bin/env bash
# Installs every Debian package the game and its tests need (Debian 12, as root or with sudo).
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libepoxy-dev
  libpng-dev libjpeg62-turbo-dev
  libfreetype-dev libfontconfig-dev fonts-liberation
  libogg-dev libvorbis-dev libtheora-dev liboggz2-dev
  liblua5.2-dev libtinyxml2-dev librapidxml-dev libchipmunk-dev
  libegl1 libegl-mesa0 libgl1-mesa-dri libgles2
  locales xdg-utils
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Tests check that numbers are written with a decimal point even under a decimal-comma locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
