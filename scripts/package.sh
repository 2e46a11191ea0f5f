#!/usr/bin/env bash
# Builds the Debian package tarlin_<version>_amd64.deb in build-package/ (a Release build of its
# own, with Debian's hardening flags, installed under /usr) and checks it with lintian, which must
# report no errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --package

out=build-package
# Debian's compiler and linker flags (hardening); the time stamps in the package from the last
# commit, so that the same sources give the same package.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS"
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]] && git rev-parse --git-dir >/dev/null 2>&1; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(date +%s)}"

cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DTARLIN_DEBIAN_CHANGELOG=ON >/dev/null
cmake --build "$out"
rm -f "$out"/tarlin_*.deb
(cd "$out" && cpack -G DEB >/dev/null)
deb=$(ls "$out"/tarlin_*.deb)
echo "Package: $deb"
dpkg-deb --field "$deb" Package Version Architecture Section Maintainer Depends
lintian --fail-on error --display-info "$deb"
