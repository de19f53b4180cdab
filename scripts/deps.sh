#!/usr/bin/env bash
# Installs the OS packages the build, the tests and the program need, but only
# those that are missing, so a second run costs nothing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config lld
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-httpserver-dev qt6-websockets-dev
  # The icon's test writes the program's drawing out as SVG (QSvgGenerator).
  qt6-svg-dev
  libpng-dev libsqlite3-dev libplist-dev libicu-dev libssl-dev libcanberra-dev libcanberra-pulse sound-theme-freedesktop libglib2.0-dev
  libpulse-dev pulseaudio pulseaudio-utils libecal2.0-dev evolution-data-server gsettings-desktop-schemas
  libxcb-xinput-dev libxcb-xtest0-dev libxcb-shape0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core dbus
  # The first-run greeting's words: Chinese, Japanese and Korean in one small
  # family, Hindi in another (DejaVu draws the Latin, Cyrillic and Arabic ones).
  fonts-wqy-microhei fonts-lohit-deva
  # desktop-file-validate checks the installed desktop entries; dconf is
  # GNOME's settings store, where the tests put the desktop picture back.
  desktop-file-utils dconf-service dconf-gsettings-backend
  clang-format ccache
  libopencv-dev python3-onnx python3-numpy
  libdlib-dev libdlib-data
  # dlib's library itself, named for its examples: the photographs in
  # /usr/share/doc/libdlib19.1/examples/johns are the real faces the face
  # tests make their camera frames from.
  libdlib19.1
)
# The face model is made from an npm package (cmake/FaceModel.cmake). Debian's
# npm only where no npm exists: a machine whose Node.js comes from elsewhere
# keeps its own, which Debian's would clash with.
command -v npm >/dev/null 2>&1 || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
