#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing.
#   scripts/deps.sh          what building and playing the game needs
#   scripts/deps.sh --tests  that, plus what the tests need (virtual X server, xdotool, ...)
#   scripts/deps.sh --fuzz   that, plus clang and its libFuzzer and sanitizer runtimes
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
)
fuzz_packages=(clang libclang-rt-14-dev)
for arg in "$@"; do
  case "$arg" in
    --tests) packages+=("${test_packages[@]}") ;;
    --fuzz) packages+=("${fuzz_packages[@]}") ;;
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
