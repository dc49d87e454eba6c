#!/usr/bin/env bash
# The package on a clean Debian 12: a fresh minimal root made by debootstrap from this machine's own
# archive, `apt-get install ./vektrel_*.deb` there, `vektrel --version` from a user's PATH, the game
# started from the desktop entry's Exec line on an Xvfb of the test's own, again once SDL2 is removed
# (the game stays and plays silent), then `apt-get remove` and no file of the package left. Needs root, debootstrap and the archive; takes a minute or two.
# Usage: test_clean_system.sh SOURCE_DIR [DEB]  (without DEB, builds one as make package does)
set -eu
PKG_SOURCE=$1
deb=${2:-}
. "$(dirname "$0")/lib.sh"
pkg_need debootstrap chroot mount umount mountpoint Xvfb xwininfo xwd xwdtopnm ppmhist
[ "$(id -u)" -eq 0 ] || pkg_fail "needs root (debootstrap, chroot, mount)"

root=$pkg_tmp/root
xvfb_pid=""
game_pid=""
mounted=()
stop_pid() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
cleanup() {
    stop_pid "$game_pid"
    stop_pid "$xvfb_pid"
    pkg_unmount_and_remove "clean system" "${mounted[@]}"
}
trap cleanup EXIT
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

if [ -z "$deb" ]; then
    JOBS=${JOBS:-2} bash "$PKG_SOURCE/tools/make-package.sh" "$pkg_tmp/build" > "$pkg_tmp/package.log" 2>&1 ||
        pkg_fail "make-package.sh failed: $(tail -n 30 "$pkg_tmp/package.log")"
    deb=$(ls "$pkg_tmp"/build/vektrel_*.deb)
fi
# The upstream version, without the packaging revision.
version=$(dpkg-deb -f "$deb" Version)
version=${version%-*}

pkg_debootstrap "$root" "clean system"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc" && mounted=("$root/proc")
cp "$deb" "$root/tmp/"
name=$(basename "$deb")

start=$(date +%s)
in_root apt-get update -q > "$pkg_tmp/apt.log" 2>&1 || pkg_fail "apt-get update failed: $(tail -n 20 "$pkg_tmp/apt.log")"
in_root sh -c "cd /tmp && apt-get install -y -q ./$name" >> "$pkg_tmp/apt.log" 2>&1 ||
    pkg_fail "apt-get install ./$name failed: $(tail -n 30 "$pkg_tmp/apt.log")"
echo "clean system: apt-get install ./$name took $(( $(date +%s) - start )) s," \
     "$(grep -c '^Setting up ' "$pkg_tmp/apt.log") packages set up"
in_root dpkg -L vektrel > "$pkg_tmp/listed"

# A user's login PATH, as Debian's /etc/profile gives it, holds /usr/games; root's does not.
in_root useradd --create-home player
user_path=$(in_root su - player -c 'printf %s "$PATH"')
out=$(in_root su - player -c 'vektrel --version') || pkg_fail "vektrel --version from PATH ($user_path) failed: $out"
[ "$out" = "vektrel $version" ] || pkg_fail "vektrel --version printed '$out'"
echo "clean system: 'vektrel --version' from PATH $user_path: $out"

# The Exec line of the installed desktop entry, run as the user on an X server of the test's own.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/vektrel.desktop")
Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 3> "$pkg_tmp/display" 2> "$pkg_tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$pkg_tmp/display" ] && break; sleep 0.1; done
display=:$(cat "$pkg_tmp/display")
[ "$display" != ":" ] || pkg_fail "Xvfb did not start: $(cat "$pkg_tmp/xvfb.log")"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" && mounted=("$root/tmp/.X11-unix" "${mounted[@]}")

# play_from_menu WHAT: the game from the desktop entry opens its window, stays up for 2 s and draws.
play_from_menu() {
    local what=$1 found="" colours
    # chroot execs the game itself, so its PID is the one started here.
    chroot --userspec=player:player "$root" env -i HOME=/home/player PATH="$user_path" DISPLAY="$display" \
        $exec_line > "$pkg_tmp/game.log" 2>&1 &
    game_pid=$!
    for _ in $(seq 1 100); do
        kill -0 "$game_pid" 2>/dev/null || break
        if DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q '"Vektrel by Quenmarr"'; then
            found=yes
            break
        fi
        sleep 0.1
    done
    [ -n "$found" ] || pkg_fail "$what: the game from '$exec_line' opened no window: $(cat "$pkg_tmp/game.log")"
    sleep 2
    kill -0 "$game_pid" 2>/dev/null || pkg_fail "$what: the game ended on its own: $(cat "$pkg_tmp/game.log")"
    # The title screen draws its crawl and demo: a screen of one or two colours means GL drew nothing.
    DISPLAY=$display xwd -root -silent | xwdtopnm 2>/dev/null > "$pkg_tmp/screen.ppm"
    colours=$(ppmhist -noheader "$pkg_tmp/screen.ppm" | wc -l)
    [ "$colours" -ge 3 ] || pkg_fail "$what: the game's screen shows $colours colours: $(cat "$pkg_tmp/game.log")"
    echo "clean system: $what: '$exec_line' opened its window on $display, ran for 2 s and drew $colours colours"
    stop_pid "$game_pid"
    game_pid=""
}
play_from_menu "with SDL2"

# SDL2 is only recommended: removing it keeps the game, which starts and plays silent with one line.
in_root apt-get remove -y -q libsdl2-2.0-0 > "$pkg_tmp/remove-sdl.log" 2>&1 ||
    pkg_fail "apt-get remove libsdl2-2.0-0 failed: $(tail "$pkg_tmp/remove-sdl.log")"
in_root dpkg-query -W -f='${Status}' vektrel 2>/dev/null | grep -q ' installed' ||
    pkg_fail "removing SDL2 removed the game: $(grep -i remov "$pkg_tmp/remove-sdl.log")"
play_from_menu "without SDL2"
sound_lines=$(grep -c '^vektrel: sound off: ' "$pkg_tmp/game.log" || true)
[ "$sound_lines" = 1 ] || pkg_fail "without SDL2 the game said 'sound off' $sound_lines times: $(cat "$pkg_tmp/game.log")"
echo "clean system: without SDL2 the game stays installed and plays silent: $(grep '^vektrel: sound off: ' "$pkg_tmp/game.log")"

in_root apt-get remove -y -q vektrel > "$pkg_tmp/remove.log" 2>&1 || pkg_fail "apt-get remove failed: $(cat "$pkg_tmp/remove.log")"
left=""
while read -r path; do
    # Folders the package shared with others (/usr, /usr/share/man/man6, ...) stay; its own go.
    [ -e "$root$path" ] || continue
    if [ -d "$root$path" ]; then
        case "$path" in /usr/share/doc/vektrel) left="$left $path" ;; esac
    else
        left="$left $path"
    fi
done < "$pkg_tmp/listed"
# PKG_CLEAN_REPORT=DIR keeps what was seen: the package's paths, what is there after removal, the screen.
if [ -n "${PKG_CLEAN_REPORT:-}" ]; then
    mkdir -p "$PKG_CLEAN_REPORT"
    cp "$pkg_tmp/listed" "$PKG_CLEAN_REPORT/dpkg-L-before.txt"
    cp "$pkg_tmp/screen.ppm" "$pkg_tmp/apt.log" "$pkg_tmp/remove.log" "$pkg_tmp/game.log" "$PKG_CLEAN_REPORT/"
    while read -r path; do ls -d "$root$path" 2>&1 | sed "s|$root||"; done < "$pkg_tmp/listed" \
        > "$PKG_CLEAN_REPORT/ls-after.txt"
fi
[ -z "$left" ] || pkg_fail "apt-get remove left:$left"
if in_root dpkg-query -W -f='${Status}' vektrel 2>/dev/null | grep -q 'installed'; then
    pkg_fail "vektrel is still installed"
fi
echo "clean system: apt-get remove vektrel left none of its $(wc -l < "$pkg_tmp/listed") listed paths"
