#!/usr/bin/env bash
# Cross-builds the libraries the engine needs on Windows for x86_64-w64-mingw32 from Debian's own
# source packages, into a prefix kept between runs: SDL2, SDL2_image and SDL2_mixer as DLLs, and the
# image codecs the engine decodes with (libjpeg-turbo, giflib) as static libraries linked into it.
#   ${TARLIN_WIN_CACHE:-~/.cache/tarlin-win}/<key>
# The key changes with the source versions, the compiler and this script, so a cached prefix is
# never stale. Prints the prefix as its last line; progress goes to standard error.
# Only what the engine uses is built: video, audio, events, timers; images from JPEG and GIF (the
# JPEG decoder is SDL2_image's built-in stb_image, so no libjpeg); music from SDL2_mixer's built-in
# decoders and Windows' own MIDI output. FluidSynth is not among them: its source package (2.3 in
# Debian 12, which would need GLib cross-built too, or the GLib-free 2.4 of later releases) could
# not be fetched from the Debian mirror the project builds from, so MIDI plays through Windows.
set -euo pipefail
shopt -s inherit_errexit
here=$(cd "$(dirname "$0")/.." && pwd)
host=x86_64-w64-mingw32
sources=(libsdl2/bookworm libsdl2-image/bookworm libsdl2-mixer/bookworm libjpeg-turbo/bookworm
         giflib/bookworm)
tools=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
       mingw-w64-x86-64-dev cmake ninja-build dpkg-dev python3)

log() { echo "windows-deps: $*" >&2; }
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)

missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  log "installing ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >&2
fi

# Debian's source packages: a deb-src entry for the release the machine runs.
if ! apt-get source --print-uris -qq "${sources[0]}" >/dev/null 2>&1; then
  if ! grep -rqs "^Types:.*deb-src\|^deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    log "adding a deb-src entry for Debian's sources"
    "${sudo[@]}" tee /etc/apt/sources.list.d/tarlin-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  fi
  "${sudo[@]}" apt-get update -qq
fi

# The exact source files (name and version) each package would be built from.
dscs=()
for s in "${sources[@]}"; do
  dsc=$(apt-get source --print-uris -qq "$s" | grep -o "[^/']*\.dsc'" | tr -d "'" | sed 's/%2b/+/g')
  [[ -n "$dsc" ]] || { log "no source package for $s"; exit 1; }
  dscs+=("$dsc")
done
compiler=$("$host-gcc-posix" --version | head -n1)
key=$( { printf '%s\n' "${dscs[@]}" "$compiler"; cat "$0" "$here/cmake/mingw-w64.cmake"; } |
       sha256sum | cut -c1-16)
cache=${TARLIN_WIN_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/tarlin-win}
prefix=$cache/$key
if [[ -f $prefix/.complete ]]; then
  log "cached: $prefix (${dscs[*]})"
  echo "$prefix"
  exit 0
fi

log "building ${dscs[*]} into $prefix"
rm -rf "$prefix" "$prefix.log"
mkdir -p "$prefix"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TARLIN_WIN_PREFIX=$prefix
jobs=$(nproc)

# Each step's output goes to a log kept beside the prefix; a failing step shows its end.
build_log=$prefix.log
: >"$build_log"
run() {
  "$@" >>"$build_log" 2>&1 && return
  log "failed: $*"
  tail -n 40 "$build_log" >&2
  exit 1
}

# apt-get source unpacks the upstream tarball and applies Debian's patches.
fetch() {
  (cd "$work" && run apt-get source -qq "$1")
  find "$work" -mindepth 1 -maxdepth 1 -type d -name "$2-*" | head -n1
}

build() { # <source dir> <cmake options...>
  local src=$1
  shift
  log "building $(basename "$src")"
  run cmake -S "$src" -B "$src/_win" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc" "$@"
  run cmake --build "$src/_win" -j "$jobs"
  run cmake --install "$src/_win"
}

start=$SECONDS
sdl=$(fetch "${sources[0]}" libsdl2)
build "$sdl" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
  -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF -DSDL_RENDER_D3D=ON

image=$(fetch "${sources[1]}" libsdl2-image)
build "$image" -DBUILD_SHARED_LIBS=ON -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_GIF=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BMP=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF

# SDL2_image 2.6.3's package file asks for libjpeg and libpng even when its stb_image backend
# decodes those formats; the DLL needs neither.
sed -i 's/if(SDL2IMAGE_\(JPG\|PNG\) AND NOT SDL2IMAGE_VENDORED/& AND NOT SDL2IMAGE_BACKEND_STB/' \
  "$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"

mixer=$(fetch "${sources[2]}" libsdl2-mixer)
build "$mixer" -DBUILD_SHARED_LIBS=ON -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_MIDI=ON -DSDL2MIXER_MIDI_NATIVE=ON \
  -DSDL2MIXER_MIDI_FLUIDSYNTH=OFF -DSDL2MIXER_MIDI_TIMIDITY=OFF

# libjpeg-turbo without its SIMD code, which needs an assembler the machine lacks; the game's images
# are small.
jpeg=$(fetch "${sources[3]}" libjpeg-turbo)
build "$jpeg" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF

# giflib has only a Makefile for Unix shared libraries: its library sources, compiled directly.
gif=$(fetch "${sources[4]}" giflib)
log "building $(basename "$gif")"
for c in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray; do
  run "$host-gcc-posix" -O2 -Wall -c "$gif/$c.c" -o "$gif/$c.o"
done
run "$host-gcc-ar-posix" rcs "$prefix/lib/libgif.a" "$gif"/*.o
cp "$gif/gif_lib.h" "$prefix/include/"

# The licences travel with the DLLs.
mkdir -p "$prefix/licenses"
for d in "$sdl" "$image" "$mixer"; do
  name=$(basename "$d")
  cp "$d/LICENSE.txt" "$prefix/licenses/$name.txt"
  cp "$d/debian/copyright" "$prefix/licenses/$name.debian-copyright.txt"
done
cp "$jpeg/LICENSE.md" "$prefix/licenses/$(basename "$jpeg").txt"
cp "$jpeg/debian/copyright" "$prefix/licenses/$(basename "$jpeg").debian-copyright.txt"
cp "$gif/COPYING" "$prefix/licenses/$(basename "$gif").txt"
printf '%s\n' "${dscs[@]}" >"$prefix/sources.txt"
touch "$prefix/.complete"
log "built in $((SECONDS - start)) s"
echo "$prefix"
