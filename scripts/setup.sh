#!/usr/bin/env bash
# Installs what the build and its tests need (Debian 12; dpkg-dev to desktop-file-utils for
# the package and its test), then configures and builds into build/
# (with --packages-only it stops after the packages). Other arguments go to CMake.
# ORVESTA_EXTRA_PACKAGES names further packages to install, blank-separated.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqscintilla2-qt6-dev
          libsqlite3-dev unixodbc-dev unixodbc libsqliteodbc qtkeychain-qt6-dev poppler-utils
          libxlsxwriter-dev pkg-config unzip libedit-dev man-db groff-base
          dpkg-dev lintian file appstream desktop-file-utils
          ${ORVESTA_EXTRA_PACKAGES:-})
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ "${1:-}" = "--packages-only" ] && exit 0
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build --parallel "$(nproc)"
