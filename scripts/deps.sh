#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, when any is missing.
set -euo pipefail
PKGS=(g++ cmake ninja-build pkg-config
      libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libfontconfig-dev
      nlohmann-json3-dev libgtest-dev libbenchmark-dev
      fonts-noto-cjk fonts-noto-color-emoji fontconfig python3 locales gnuplot-nox
      desktop-file-utils appstream
      strace util-linux  # the real file steps of one save; flock and setpriv for the data folder's tests
      zenity  # SDL draws its message boxes on X11 with it (a second start, a broken table, a quit that cannot save)
      xvfb xdotool x11-utils imagemagick)  # the full-screen test on a display without a window manager
source "$(dirname "$0")/apt.sh"
mapfile -t missing < <(apt_missing "${PKGS[@]}")
apt_install "${missing[@]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
# The table reader is tested under a decimal-comma locale; without it that test only skips.
if ! locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$'; then
  echo "Generating locale de_DE.UTF-8"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "Could not generate de_DE.UTF-8; the locale test will skip"
fi
