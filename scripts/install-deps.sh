#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the test suite need.
# Safe to run again: only missing packages are installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libarchive-dev zlib1g-dev libb2-dev nettle-dev libgtk-3-dev
  googletest libgtest-dev
  clang libclang-rt-14-dev clang-format
  libarchive-tools unar
  fonts-liberation2
  xvfb xdotool x11-apps dbus dbus-x11 at-spi2-core
  python3 python3-gi python3-pyatspi gir1.2-atspi-2.0 gir1.2-gtk-3.0
  desktop-file-utils
  time
  unar
  debian-archive-keyring xz-utils
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  mingw-w64-tools libz-mingw-w64-dev dpkg-dev
  autoconf automake libtool
  wine wine32:i386 wine64
  # The Windows installer (makensis), the Debian package and its checks, the manual pages.
  nsis
  debhelper lintian appstream shared-mime-info man-db
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# The 32-bit Windows build runs its tests under Wine, whose 32-bit loader is an i386 package.
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
apt-get update -qq || true
apt-get install -y --no-install-recommends "${missing[@]}"
