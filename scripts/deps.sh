#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing.
#   scripts/deps.sh            what building and playing the game needs
#   scripts/deps.sh --tests    that, plus what the tests need (virtual X server, xdotool, ...)
#   scripts/deps.sh --fuzz     that, plus clang and its libFuzzer and sanitizer runtimes
#   scripts/deps.sh --package  that, plus what making and checking the Debian package needs
#   scripts/deps.sh --ci-package  that, plus what trying the package in a fresh Debian root needs
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libfluidsynth-dev fluid-soundfont-gm
  librsvg2-dev libcairo2-dev libjpeg62-turbo-dev libgif-dev libimagequant-dev libfreetype-dev fonts-paratype
  abcmidi
  libsndfile1-dev libebur128-dev libtag1-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libebur128-dev
  xvfb xauth xdotool imagemagick
  desktop-file-utils appstream
)
fuzz_packages=(clang libclang-rt-14-dev)
package_packages=(dpkg-dev file lintian desktop-file-utils appstream)
ci_package_packages=(debootstrap xvfb xauth xdotool imagemagick)
for option in "$@"; do
  case "$option" in
    --tests) packages+=("${test_packages[@]}") ;;
    --fuzz) packages+=("${fuzz_packages[@]}") ;;
    --package) packages+=("${package_packages[@]}") ;;
    --ci-package) packages+=("${package_packages[@]}" "${ci_package_packages[@]}") ;;
    *) echo "deps.sh: unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then missing+=("$p"); fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
