#!/usr/bin/env bash
# Builds the Windows zip and checks it: the engine's exports, where every DLL comes from, and the
# game itself under Wine on a virtual X server, side by side with the Linux build.
#   scripts/ci-windows.sh        (after scripts/test.sh, or on its own)
# Pictures and logs are left in build-win/ci/.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
host=x86_64-w64-mingw32

need=(wine wine64 xvfb xauth xdotool imagemagick x11-utils unzip python3 binutils-mingw-w64-x86-64)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

start=$SECONDS
zip_line=$(scripts/build-windows.sh | tail -n1) || { echo "Windows: 0 passed, 1 failed (the build)"; exit 1; }
zip=${zip_line%% (*}
echo "built $zip_line in $((SECONDS - start)) s"

out=$root/build-win/ci
rm -rf "$out"
mkdir -p "$out"
passed=0
failed=0
check() { # <name> <command...>: one check, its result on one line
  local name=$1
  shift
  if "$@" >"$out/$name.log" 2>&1; then
    echo "ok     $name"
    passed=$((passed + 1))
  else
    echo "FAILED $name"
    sed 's/^/    /' "$out/$name.log" | tail -n 30
    failed=$((failed + 1))
  fi
}

unzip -q "$zip" -d "$out/unzipped"
pristine=$(find "$out/unzipped" -mindepth 1 -maxdepth 1 -type d)

# --- The DLLs ----------------------------------------------------------------------------------
exports_are_the_interface() {
  local got want
  got=$("$host-objdump" -p "$pristine/Data/OMEGA.dll" |
        awk '/\[Ordinal\/Name Pointer\] Table/ {t = 1; next} t && NF == 0 {t = 0} t {print $NF}' | sort)
  want=$(grep -o '[A-Za-z_][A-Za-z_0-9]*;' omega/exports.map | tr -d ';' | sort)
  echo "exports of Data\\OMEGA.dll ($(echo "$got" | wc -l)):"
  echo "$got" | paste -sd' '
  [[ "$got" == "$want" ]] || { diff <(echo "$want") <(echo "$got"); return 1; }
}

# Windows' own libraries may be taken from the system; every other DLL must be in the zip, beside
# the module that needs it (the engine loads with its folder and the system folder as the only
# places searched, and the executable needs nothing but Windows).
system_dll() {
  [[ ${1,,} =~ ^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|imm32|version|winmm|setupapi|msvcrt|cfgmgr32|shlwapi|dwmapi|uxtheme|api-ms-win-.*)\.dll$ ]]
}
dlls_come_from_the_zip() {
  local module dep bad=0
  for module in "$pristine/tarlin.exe" "$pristine"/Data/*.dll; do
    while read -r dep; do
      if system_dll "$dep"; then continue; fi
      if [[ $module != */tarlin.exe && -f "$pristine/Data/$dep" ]]; then continue; fi
      echo "${module#"$pristine"/} needs $dep, which is neither Windows' own nor beside it"
      bad=1
    done < <("$host-objdump" -p "$module" | awk '/DLL Name:/ {print $3}')
    echo "${module#"$pristine"/}: $("$host-objdump" -p "$module" | awk '/DLL Name:/ {print $3}' | paste -sd' ')"
  done
  return $bad
}
check exports exports_are_the_interface
cat "$out/exports.log"
check dll-sources dlls_come_from_the_zip

# --- Under Wine ----------------------------------------------------------------------------------
export WINEPREFIX=$out/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
export SDL_AUDIODRIVER=dummy
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wineserver -k 2>/dev/null' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
wineboot -i >"$out/wineboot.log" 2>&1
wineserver -w

# A fresh copy of the unzipped game for each run.
fresh() {
  rm -rf "$out/game"
  cp -r "$pristine" "$out/game"
}
win_pid=
launch() { # starts tarlin.exe in $out/game; its exit code lands in $out/exit
  rm -f "$out/exit"
  (cd "$out/game" && WINEDEBUG=${run_debug:-$WINEDEBUG} wine tarlin.exe >"$out/stdout.txt" 2>"$out/stderr.txt"
   echo $? >"$out/exit") &
  win_pid=$!
}
wait_exit() { # <seconds>: the game's exit code, or "running"
  for _ in $(seq $(($1 * 10))); do
    [[ -f $out/exit ]] && { cat "$out/exit"; return; }
    sleep 0.1
  done
  echo running
}
find_window() { timeout 30 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1; }
click() { xdotool mousemove --sync $((112 + $1)) $((64 + $2)) click 1; }
shot() { import -window root "$out/$1.png"; }
park_pointer() { xdotool mousemove --sync 1000 10; }
kill_game() { [[ -f $out/exit ]] || { wineserver -k; wait "$win_pid" 2>/dev/null; }; }

# The Linux build's menu, for comparison: the same data, the same desktop, the pointer parked.
linux_menu() {
  rm -rf "$out/linux"
  mkdir -p "$out/linux/Data"
  cp -r "$pristine/Data/." "$out/linux/Data/"
  rm -f "$out/linux/Data"/*.dll
  cp build/game/Data/OMEGA.so "$out/linux/Data/"
  cp build/game/tarlin "$out/linux/"
  (cd "$out/linux" && exec ./tarlin >"$out/linux-stderr.txt" 2>&1) &
  local pid=$!
  local w
  w=$(timeout 20 xdotool search --sync --onlyvisible --name brenox | head -n1)
  [[ -n $w ]] || { echo "the Linux game shows no window"; return 1; }
  park_pointer
  sleep 2
  shot linux-menu
  kill "$pid"
  wait "$pid" 2>/dev/null
  return 0
}

menu_opens_centred() {
  fresh
  # Wine's multimedia trace shows the melody reaching Windows' MIDI output (see the next check).
  run_debug=-all,trace+winmm launch
  local w geometry
  w=$(find_window brenox)
  [[ -n $w ]] || { echo "no window"; cat "$out/stderr.txt"; return 1; }
  xdotool getwindowname "$w"
  geometry=$(xdotool getwindowgeometry "$w")
  echo "$geometry"
  park_pointer
  sleep 2
  shot windows-menu
  # The window's drawing area, where the Linux build puts it: 800 x 600 at (112, 64).
  convert "$out/linux-menu.png" -crop 800x600+112+64 +repage "$out/linux-menu-area.png"
  convert "$out/windows-menu.png" -crop 800x600+112+64 +repage "$out/windows-menu-area.png"
  local differing
  differing=$(compare -metric AE -fuzz 3% "$out/linux-menu-area.png" "$out/windows-menu-area.png" \
              "$out/menu-difference.png" 2>&1 >/dev/null)
  echo "pixels differing by more than 3%: $differing of 480000"
  [[ $geometry == *"Position: 112,64"* ]] || { echo "not at the centred position"; return 1; }
  [[ ${differing%%.*} -le 2400 ]] # at most 0.5% of the area
}

play_starts_the_first_melody() {
  # The menu is up from the check before.
  [[ $(wait_exit 0) == running ]] || return 1
  click 208 332 # Играть
  sleep 3
  shot windows-quiz
  [[ $(wait_exit 0) == running ]] || { echo "the game ended: $(cat "$out/exit")"; cat "$out/stderr.txt"; return 1; }
  # The quiz has replaced the menu.
  local differing
  differing=$(compare -metric AE -fuzz 8% "$out/windows-menu.png" "$out/windows-quiz.png" null: 2>&1)
  echo "pixels changed from the menu: $differing"
  [[ ${differing%%.*} -gt 20000 ]] || return 1
  # The first melody went to Windows' MIDI output (which has no device here: silence).
  grep -m1 "midiStreamOpen" "$out/stderr.txt"
}

exit_ends_with_zero() {
  xdotool key Escape
  sleep 2.5
  click 592 332 # Выход
  local code
  code=$(wait_exit 20)
  echo "exit code: $code"
  [[ $code == 0 ]]
}

# On the name screen: erases "Игрок" and types "Тест" by key position (Shift+N, T, C, N).
type_test_name() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  for _ in 1 2 3 4 5; do xdotool key BackSpace; sleep 0.05; done
  xdotool keydown shift; sleep 0.05; xdotool key n; sleep 0.05; xdotool keyup shift
  for k in t c n; do xdotool key "$k"; sleep 0.05; done
  sleep 0.3
}

name_entry_types_russian() {
  fresh
  launch
  local w
  w=$(find_window brenox)
  [[ -n $w ]] || { echo "no window"; return 1; }
  sleep 1
  click 464 332 # Сменить игрока
  sleep 2
  type_test_name "$w"
  shot windows-name
  xdotool key Return
  sleep 2
  od -An -tx1 "$out/game/Data/Player.txt"
  printf '\xD2\xE5\xF1\xF2\r\n' | cmp - "$out/game/Data/Player.txt" # "Тест" in Windows-1251, CR LF
  local ok=$?
  click 592 332
  [[ $(wait_exit 20) == 0 ]] && [[ $ok == 0 ]]
}

# An installed copy (installed.txt beside Data\) is never written to: each user's files go to
# %APPDATA%\tarlin, laid over the installation. Started from another folder, as a shortcut may.
installed_copy_uses_appdata() {
  local install="$WINEPREFIX/drive_c/Program Files/Tarlin"
  local appdata
  appdata=$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -path '*/AppData/Roaming' | head -n1)/tarlin
  rm -rf "$install" "$appdata"
  mkdir -p "$install"
  cp -r "$pristine/." "$install/"
  : >"$install/installed.txt"
  local before
  before=$(cd "$install" && find . -type f -exec sha256sum {} + | sort)
  rm -f "$out/exit"
  (cd "$WINEPREFIX/drive_c" && wine 'C:\Program Files\Tarlin\tarlin.exe' >"$out/stdout.txt" 2>"$out/stderr.txt"
   echo $? >"$out/exit") &
  win_pid=$!
  local w
  w=$(find_window brenox)
  [[ -n $w ]] || { echo "no window"; cat "$out/stderr.txt"; return 1; }
  sleep 1
  click 464 332 # Сменить игрока
  sleep 2
  type_test_name "$w"
  xdotool key Return
  sleep 2
  click 592 332 # Выход
  local code
  code=$(wait_exit 20)
  echo "exit code: $code"
  echo "the user's folder: $(cd "$appdata" 2>/dev/null && find . -type f | sort | paste -sd' ')"
  [[ $code == 0 ]] || return 1
  printf '\xD2\xE5\xF1\xF2\r\n' | cmp - "$appdata/Data/Player.txt" || return 1
  [[ -f $appdata/Setup.ini ]] || { echo "no Setup.ini in the user's folder"; return 1; }
  [[ $(cd "$install" && find . -type f -exec sha256sum {} + | sort) == "$before" ]] ||
    { echo "the installation changed"; return 1; }
}

# A message box under Wine waits for its button; the same line also goes to standard error.
error_box() { # <expected exit code> <expected start of the line>
  launch
  local box code
  box=$(find_window '^Error$')
  [[ -n $box ]] || { echo "no message box"; cat "$out/stderr.txt"; kill_game; return 1; }
  sleep 0.5
  shot "error-$1"
  xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key --window "$box" Return
  code=$(wait_exit 20)
  [[ $code == running ]] && { xdotool windowclose "$box" 2>/dev/null; kill_game; }
  echo "box: $(xdotool getwindowname "$box" 2>/dev/null || echo closed); exit code: $code"
  echo "standard error: $(tr -d '\r' <"$out/stderr.txt")"
  [[ $code == "$1" ]] && tr -d '\r' <"$out/stderr.txt" | grep -q "^$2"
}

missing_engine() {
  fresh
  rm "$out/game/Data/OMEGA.dll"
  error_box 1 "Error: Error while loading OMEGA Engine$"
}

broken_setting() {
  fresh
  printf '_brenox game_\r\nx\r\nx\r\n800px\r\n' >"$out/game/Setup.ini"
  error_box 106 "Error: Runtime error 106 at [0-9A-F]\{8\}$"
}

check linux-reference linux_menu
check menu-centred menu_opens_centred
check play play_starts_the_first_melody
check exit-code exit_ends_with_zero
kill_game
check name-entry name_entry_types_russian
kill_game
check installed-copy installed_copy_uses_appdata
kill_game
check no-engine missing_engine
check bad-setup-ini broken_setting
kill_game

echo "Windows checks took $((SECONDS - start)) s (pictures in build-win/ci/)"
echo "Windows: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
