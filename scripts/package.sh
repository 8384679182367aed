#!/usr/bin/env bash
# Builds the Debian package: a Release build of the two programs in build-package/, the .deb
# made by CPack (dependencies computed by dpkg-shlibdeps), checked by lintian (an error
# fails). Prints the package's path. Arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
# Standard output carries only the package's path; the build talks on standard error.
exec 3>&1 1>&2
scripts/setup.sh --packages-only

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@"
# Only what the package holds: the tests are not built here.
cmake --build build-package --parallel "$(nproc)" --target orvesta orvesta-sql orvesta_packaging_files

rm -f build-package/orvesta_*.deb
cpack --config build-package/CPackConfig.cmake -B build-package
deb=$(ls build-package/orvesta_*.deb)
lintian --fail-on error "$deb"
echo "$deb" >&3
