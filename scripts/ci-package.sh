#!/usr/bin/env bash
# The Debian package as a player gets it. Builds it (scripts/package.sh, lintian included), makes
# a Debian 12 root from nothing (debootstrap --variant=minbase, once: kept in build-ci/ and copied
# afresh for each run), installs the package there with apt-get, which must pull every run-time
# dependency, and plays it as two users under a virtual X server, then purges it. Last, the
# portable build/game/tarlin is started from another folder.
#
# Every check prints what it looked at; the first that fails ends the script with code 1.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${1:-}" != --inside ]]; then
  started=$(date +%s)
  scripts/deps.sh --ci-package
  scripts/package.sh
  [[ -x build/game/tarlin ]] || scripts/build.sh
  # The checks mount /proc and /dev into the root: in a mount namespace of their own, nothing
  # stays mounted when they end, however they end.
  unshare --mount --propagation private --fork "$0" --inside
  echo "ci-package: all checks passed in $(($(date +%s) - started)) s"
  exit 0
fi

ci=$PWD/build-ci
pristine=$ci/bookworm-minbase
root=$ci/root
mirror=http://deb.debian.org/debian
deb=$(ls build-package/tarlin_*.deb)
log=$ci/logs
t0=$(date +%s)

step() { echo "== [$(($(date +%s) - t0)) s] $*"; }
fail() {
  echo "ci-package: FAILED: $*" >&2
  exit 1
}
pass() { echo "   ok: $*"; }

# --- A Debian 12 root from nothing ------------------------------------------------------------
mkdir -p "$ci"
if [[ ! -f $pristine/.complete ]]; then
  step "Debian 12 root from nothing (debootstrap --variant=minbase)"
  rm -rf --one-file-system "$pristine"
  debootstrap --variant=minbase bookworm "$pristine" "$mirror" >"$ci/debootstrap.log" 2>&1 ||
    { tail -20 "$ci/debootstrap.log"; fail "debootstrap"; }
  touch "$pristine/.complete"
fi
step "A fresh copy of the root"
rm -rf --one-file-system "$root" "$log"
mkdir -p "$log"
cp -a "$pristine" "$root"
rm "$root/.complete"
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
# No service starts inside the root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

# --- Install ----------------------------------------------------------------------------------
step "apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq >"$log/apt-update.txt" 2>&1 || { cat "$log/apt-update.txt"; fail "apt-get update"; }
in_root sh -c "cd /tmp && apt-get install -y ./$(basename "$deb")" >"$log/apt-install.txt" 2>&1 ||
  { tail -30 "$log/apt-install.txt"; fail "apt-get install"; }
pass "installed with $(grep -c '^Setting up' "$log/apt-install.txt") packages set up"
in_root useradd -m -s /bin/bash alice
in_root useradd -m -s /bin/bash bob
# Everything under the prefix, with checksums, to compare after the players are done.
usr_state() { in_root sh -c 'cd /usr && find . -xdev | sort && find . -xdev -type f -print0 | sort -z | xargs -0 sha256sum'; }
usr_state >"$log/usr-before.txt"
in_root dpkg -L tarlin >"$log/package-files.txt"

# --- A virtual X server (larger than the largest window the settings are likely to ask for), and
# driving the game in it ---------------------------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$log/display.txt" 2>"$log/xvfb.txt" &
xvfb=$!
game=
trap 'kill $xvfb $game 2>/dev/null || true' EXIT
for _ in $(seq 100); do [[ -s $log/display.txt ]] && break; sleep 0.1; done
[[ -s $log/display.txt ]] || fail "Xvfb did not start: $(cat "$log/xvfb.txt")"
export DISPLAY=:$(cat "$log/display.txt")
# The players in the root reach the X server through its socket.
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"

# Starts the game in the background as `user` (in the root) from the user's home, or with
# user "-" the portable build from a scratch folder on this machine; sets $game (its pid).
launch() {
  local user=$1
  if [[ $user == - ]]; then
    (cd "$scratch" && SDL_AUDIODRIVER=dummy exec "$OLDPWD/build/game/tarlin") >"$log/portable.txt" 2>&1 &
  else
    chroot --userspec="$user:$user" "$root" env -i HOME="/home/$user" USER="$user" LANG=C.UTF-8 \
      PATH=/usr/local/bin:/usr/bin:/bin:/usr/games DISPLAY="$DISPLAY" \
      SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="/tmp/$user-audio.raw" \
      bash -c 'cd ~ && exec tarlin' >>"$log/$user.txt" 2>&1 &
  fi
  game=$!
  window=$(timeout 20 xdotool search --sync --name brenox 2>/dev/null | head -1) || true
  [[ -n $window ]] || fail "no game window ($user): $(tail -3 "$log/${user/-/portable}.txt")"
  local geometry
  geometry=$(xdotool getwindowgeometry "$window")
  wx=$(sed -n 's/.*Position: \([0-9-]*\),.*/\1/p' <<<"$geometry")
  wy=$(sed -n 's/.*Position: [0-9-]*,\([0-9-]*\).*/\1/p' <<<"$geometry")
  ww=$(sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p' <<<"$geometry")
  wh=$(sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p' <<<"$geometry")
  sleep 1.5 # the first frames
}
# Clicks at window coordinates.
click() { xdotool mousemove --sync $((wx + $1)) $((wy + $2)) click 1; }
# Waits (at most 20 s) for the game to end; sets $code to its exit code.
finish() {
  for _ in $(seq 200); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game" 2>/dev/null && { kill "$game"; fail "the game did not end"; }
  code=0
  wait "$game" || code=$?
}
# The mean red, green and blue (0..1) of a w x h area at window coordinates of a screenshot.
mean() { convert "$1" -crop "$4x$5+$((wx + $2))+$((wy + $3))" +repage -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]' info:; }
# awk condition on r, g, b.
expect_area() {
  local shot=$1 what=$2 condition=$3 rgb
  rgb=$(mean "$shot" "$4" "$5" "$6" "$7")
  awk -v c="$rgb" "BEGIN { split(c, v, \" \"); r = v[1]; g = v[2]; b = v[3]; exit !($condition) }" ||
    fail "$what: colour $rgb at $4,$5 ($6 x $7) of $shot"
  pass "$what ($rgb)"
}
screenshot() {
  import -window root "$log/$1.png"
  echo "$log/$1.png"
}
# The main menu, laid out for the window's size: the grey greeting band, the orange play icon,
# the purple exit icon.
expect_menu() {
  local shot
  shot=$(screenshot "$1")
  local left=$((ww / 2 - 224)) top=$((wh / 2))
  expect_area "$shot" "menu: the greeting band" 'r > 0.92 && r < 0.96 && g > 0.92 && b > 0.92' 10 $((top - 75)) 30 20
  expect_area "$shot" "menu: Играть icon is orange" 'r > 0.9 && r - b > 0.3' "$left" "$top" 64 64
  expect_area "$shot" "menu: Выход icon is purple" 'b - r > 0.05' $((left + 384)) "$top" 64 64
}
# The quiz: the progress strip at the top, where the menu is white.
expect_quiz() {
  local shot
  shot=$(screenshot "$1")
  expect_area "$shot" "quiz: the progress strip" 'r + g + b < 2.9' $(((ww - 800) / 2)) $((wh / 20)) 96 32
}
audio_bytes() { stat -c %s "$root/tmp/$1-audio.raw"; }
# Bytes of the disk audio output from `from` on that are not zero.
sound_after() { tail -c +$(($2 + 1)) "$root/tmp/$1-audio.raw" | tr -d '\0' | wc -c; }

user_dir() { echo "$root/home/$1/.local/share/tarlin"; }
menu_play_x() { echo $((ww / 2 - 192)); }
menu_exit_x() { echo $((ww / 2 + 192)); }

# --- Alice: the menu, a melody, back, out ------------------------------------------------------
step "alice starts tarlin from her home"
launch alice
expect_menu alice-menu
heard=$(audio_bytes alice)
[[ $(sound_after alice 0) -eq 0 ]] || fail "sound before any melody"
pass "the menu is silent ($heard bytes of silence)"
click "$(menu_play_x)" $((wh / 2 + 32))
sleep 2.5 # the fade, and the melody under way
expect_quiz alice-quiz
loud=$(sound_after alice "$heard")
((loud > 10000)) || fail "no melody after the click on Играть ($loud bytes of sound)"
pass "a click on Играть starts a melody ($loud bytes of sound)"
xdotool windowfocus --sync "$window" key Escape
sleep 2.5
expect_menu alice-back
click "$(menu_exit_x)" $((wh / 2 + 32))
finish
[[ $code == 0 ]] || fail "Выход ended the game with code $code"
pass "Выход ends the game with code 0"
for f in Setup.ini Data/Player.txt; do
  if [[ $f == Setup.ini && ! -e $(user_dir alice)/$f && -e $root/usr/lib/games/tarlin/$f ]]; then
    pass "Setup.ini read from the installation, as long as alice has none of her own"
    continue
  fi
  [[ -f $(user_dir alice)/$f ]] || fail "no $f in alice's folder"
  pass "~alice/.local/share/tarlin/$f ($(in_root stat -c '%s bytes, owner %U' "/home/alice/.local/share/tarlin/$f"))"
done

# --- Alice plays a whole game; Bob's table is his own --------------------------------------------
step "alice plays a whole game"
launch alice
click "$(menu_play_x)" $((wh / 2 + 32))
sleep 2
for q in $(seq 0 24); do
  # Answers in both columns by turns: the pointer moves for every click.
  click $((q % 2 == 0 ? 100 : ww - 200)) $((wh / 2 + 32 + 100 * (q % 3)))
  sleep 0.15
done
sleep 2.5
click $((ww / 2)) $((wh - 96)) # the result screen's button, back to the menu
sleep 2.5
click "$(menu_exit_x)" $((wh / 2 + 32))
finish
[[ $code == 0 ]] || fail "alice's whole game ended with code $code"
[[ $(stat -c %s "$(user_dir alice)/records.qur" 2>/dev/null) == 1080 ]] || fail "alice's game left no records table"
alice_records=$(sha256sum <"$(user_dir alice)/records.qur")
pass "alice's records.qur written"

step "bob starts tarlin"
launch bob
expect_menu bob-menu
click "$(menu_exit_x)" $((wh / 2 + 32))
finish
[[ $code == 0 ]] || fail "bob's game ended with code $code"
[[ -f $(user_dir bob)/Data/Player.txt ]] || fail "bob has no folder of his own"
[[ ! -e $(user_dir bob)/records.qur ]] || fail "bob has a records table without playing"
[[ $(sha256sum <"$(user_dir alice)/records.qur") == "$alice_records" ]] || fail "alice's records changed"
if chroot --userspec=bob:bob "$root" cat /home/alice/.local/share/tarlin/records.qur >/dev/null 2>&1; then
  fail "bob can read alice's records"
fi
pass "bob's name, settings and records are his own; alice's folder is closed to him"

# --- Nothing under the prefix changed ----------------------------------------------------------
step "checksums of /usr before and after"
usr_state >"$log/usr-after.txt"
diff -q "$log/usr-before.txt" "$log/usr-after.txt" >/dev/null ||
  { diff "$log/usr-before.txt" "$log/usr-after.txt" | head; fail "files under /usr changed"; }
pass "$(grep -c '^[0-9a-f]\{64\} ' "$log/usr-after.txt") files under /usr unchanged"

# --- Purge ------------------------------------------------------------------------------------
step "apt-get purge tarlin"
in_root apt-get purge -y tarlin >"$log/apt-purge.txt" 2>&1 || { tail "$log/apt-purge.txt"; fail "apt-get purge"; }
left=0
while read -r f; do
  if [[ -e $root$f || -L $root$f ]] && [[ ! -d $root$f || $f == */tarlin* ]]; then
    echo "   left behind: $f"
    left=1
  fi
done <"$log/package-files.txt"
strays=$(find "$root" -xdev \( -path "$root/home" -o -path "$root/tmp" -o -path "$root/proc" \) -prune -o \
  -iname '*tarlin*' -print)
[[ -z $strays ]] || { echo "$strays"; left=1; }
((left == 0)) || fail "files of the package are left after the purge"
pass "no file of the package is left ($(wc -l <"$log/package-files.txt") paths checked)"

# --- The portable folder, started from elsewhere -----------------------------------------------
step "build/game/tarlin started from another folder"
scratch=$(mktemp -d)
launch -
expect_menu portable-menu
click "$(menu_exit_x)" $((wh / 2 + 32))
finish
[[ $code == 0 ]] || fail "the portable game ended with code $code"
[[ -z $(ls -A "$scratch") ]] || fail "the portable game wrote into the folder it was started from"
rmdir "$scratch"
pass "the portable game shows its menu and leaves the folder it was started from alone"
step "done"
