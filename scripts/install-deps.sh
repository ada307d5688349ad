#!/usr/bin/env bash
# Installs everything Pelicanstone needs to build, run, test and benchmark on Debian 12.
set -euo pipefail
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends \
  build-essential cmake ninja-build pkg-config git \
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev libglx-dev \
  qt6-multimedia-dev qt6-webengine-dev qt6-svg-dev qt6-image-formats-plugins qt6-qpa-plugins \
  libmagick++-dev libopencv-videoio-dev \
  exiv2 imagemagick ghostscript poppler-utils \
  fonts-liberation fonts-dejavu-core fontconfig \
  xvfb xauth openbox x11-utils python3 python3-aiosmtpd python3-oauthlib openssl ca-certificates \
  qtkeychain-qt6-dev libjpeg-turbo-progs ccache \
  desktop-file-utils appstream dbus gnome-keyring libsecret-1-0
