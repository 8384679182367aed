#!/bin/sh
# Makes docs/images/main-window.png, query-window.png and table-window.png from the real
# windows on the embedded demo host, with the offscreen platform. Run from anywhere.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

# Offscreen text needs a font installed on the machine.
if ! fc-list 2>/dev/null | grep -qi dejavu; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get install -y fonts-dejavu-core
fi

cmake -S "$root" -B "$build" -G Ninja -DORVESTA_SCREENSHOTS=ON >/dev/null
cmake --build "$build" --parallel 2 --target orvesta-screenshots
QT_QPA_PLATFORM=offscreen "$build/bin/orvesta-screenshots" "$root/docs/images"
echo "Screenshots written to $root/docs/images"
