#!/usr/bin/env bash
# Builds the Windows game: tarlin-<version>-win64.zip in build-win/, holding tarlin.exe and Data\
# with the engine (OMEGA.dll), the SDL libraries it needs and the game's data.
#   scripts/build-windows.sh
# The data is the same on every system and comes from the native build's game folder (build/);
# the code is cross-compiled with MinGW-w64 against libraries scripts/windows-deps.sh builds.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
host=x86_64-w64-mingw32

scripts/deps.sh
[[ -f build/CMakeCache.txt ]] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

prefix=$(scripts/windows-deps.sh | tail -n1)
export TARLIN_WIN_PREFIX=$prefix
cmake -S . -B build-win -G Ninja --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARLIN_WERROR=ON >/dev/null
cmake --build build-win --target tarlin OMEGA

# The version is the one the window's title shows.
version=$(grep -o 'Тарлинь ([0-9.]*)' app/u_Start.cpp | tr -dc '0-9.')
name=tarlin-$version-win64
stage=build-win/stage/$name
rm -rf "build-win/stage"
mkdir -p "$stage/Data"

cp build-win/game/tarlin.exe "$stage/"
cp build-win/game/Data/OMEGA.dll "$stage/Data/"
for dll in SDL2.dll SDL2_image.dll SDL2_mixer.dll; do cp "$prefix/bin/$dll" "$stage/Data/"; done
"$host-strip" "$stage/tarlin.exe" "$stage"/Data/*.dll

# The data: everything the native build put in Data/ but its engine and the player's own name,
# which starts as the default one.
(cd build/game/Data && find . -type f ! -name 'OMEGA.so' ! -name 'Player.txt' ! -name '*.tmp' \
  -exec cp --parents {} "$root/$stage/Data/" \;)
songlist=$(find build -type f -name songlist -perm -u+x | head -n1)
"$songlist" --player "$stage/Data/Player.txt"

# The texts, in UTF-8 with a byte-order mark and CR LF, which Windows' Notepad reads right
# whatever the system's code page.
crlf() { printf '\xef\xbb\xbf'; sed 's/$/\r/' "$1"; }
crlf packaging/windows/ПРОЧТИ.txt >"$stage/ПРОЧТИ.txt"
if [[ -f LICENSE ]]; then crlf LICENSE >"$stage/LICENSE.txt"; fi
{
  crlf packaging/windows/THIRD-PARTY.txt
  for f in "$prefix"/licenses/*.txt /usr/share/doc/mingw-w64-x86-64-dev/copyright \
           /usr/share/doc/gcc-mingw-w64-base/copyright /usr/share/doc/fonts-paratype/copyright; do
    case $f in */copyright) title=$(basename "$(dirname "$f")") ;; *) title=$(basename "$f" .txt) ;; esac
    printf '\r\n==== %s ====\r\n' "$title"
    sed 's/$/\r/' "$f"
  done
} >"$stage/THIRD-PARTY.txt"

zip_path=$root/build-win/$name.zip
rm -f "$zip_path"
# Python's zipfile marks UTF-8 names as such (Info-ZIP's zip does not), so that Windows shows
# ПРОЧТИ.txt by its name.
(cd build-win/stage && python3 - "$zip_path" "$name" <<'EOF'
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for folder, dirs, files in os.walk(sys.argv[2]):
        dirs.sort()
        for f in sorted(files):
            z.write(os.path.join(folder, f))
EOF
)
echo "$zip_path ($(du -k "$zip_path" | cut -f1) KiB)"
