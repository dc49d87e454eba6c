#!/usr/bin/env bash
# The commands of the README and of the reference pages it links in docs/, every one in the order they
# show them, on a fresh Debian 12 root made by
# debootstrap from this machine's own archive, run by one reader in one shell (a cd carries over),
# with a clone of SOURCE_DIR's last commit standing for the reader's copy of the repository. The
# reader is root in a root shell, who runs the root lines and not their sudo forms, or a user with
# sudo (sudo installed, no password asked), who runs the sudo forms and not the root lines; a sudo
# line must be the root line before it with sudo in front. A reader's "yes" to apt-get's question is
# apt's Assume-Yes. `make run` runs on an Xvfb of the root's own (the harness installs Xvfb and
# xdotool in the root first, as make run comes before make test) and is quit with Esc. The uninstall leaves /usr/local as it was before the install from a build folder, and no
# file of the package is left at the end.
# Prints each command with its status and how long it took. Needs root, debootstrap, git and the
# archive; downloads about 300 MB. Usage: test_readme.sh SOURCE_DIR [root|sudo]  (default root)
set -eu
PKG_SOURCE=$(cd "$1" && pwd)
reader=${2:-root}
case "$reader" in root|sudo) ;; *) echo "usage: test_readme.sh SOURCE_DIR [root|sudo]" >&2; exit 2 ;; esac
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
. "$here/readme_lib.sh"
pkg_need debootstrap chroot mount umount mountpoint git
[ "$(id -u)" -eq 0 ] || pkg_fail "needs root (debootstrap, chroot, mount)"

root=$pkg_tmp/root
mounted=()
cleanup() {
    local m
    # Whatever the run left going inside the root (an X server, a game) is ended by its PID first.
    if [ -d "$root/proc" ] && mountpoint -q "$root/proc"; then
        for m in /proc/[0-9]*; do
            [ "$(readlink "$m/root" 2>/dev/null)" = "$root" ] && kill -KILL "${m#/proc/}" 2>/dev/null
        done
        sleep 0.5
    fi
    pkg_unmount_and_remove readme "${mounted[@]}"
}
trap cleanup EXIT

pkg_debootstrap "$root" "readme ($reader)"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc" && mounted=("$root/proc")
mount -t tmpfs tmpfs "$root/dev/shm" && mounted=("$root/dev/shm" "${mounted[@]}")
# The reader answers yes to apt-get's question.
echo 'APT::Get::Assume-Yes "true";' > "$root/etc/apt/apt.conf.d/90reader-says-yes"
chroot "$root" apt-get update -q > "$pkg_tmp/update.log" 2>&1 || pkg_fail "apt-get update failed: $(tail "$pkg_tmp/update.log")"
# The X server and the key presses that start and quit `make run`, which comes before anything of the
# reader's installs them.
chroot "$root" apt-get install -q --no-install-recommends xvfb xdotool > "$pkg_tmp/xvfb.log" 2>&1 ||
    pkg_fail "cannot install Xvfb: $(tail "$pkg_tmp/xvfb.log")"

mkdir -p "$root/srv/readme"
# The repository: a clone of the source's last commit, in a folder of the root's own.
git clone -q --no-hardlinks "$PKG_SOURCE" "$root/srv/vektrel.git" || pkg_fail "cannot clone $PKG_SOURCE"
commit=$(git -C "$root/srv/vektrel.git" rev-parse --short HEAD)
# The reader: root, or a user of the root's own whom sudo lets do anything without a password.
if [ "$reader" = sudo ]; then
    chroot "$root" apt-get install -q sudo > "$pkg_tmp/sudo.log" 2>&1 || pkg_fail "cannot install sudo: $(tail "$pkg_tmp/sudo.log")"
    chroot "$root" useradd --create-home --shell /bin/bash reader
    echo 'reader ALL=(ALL) NOPASSWD: ALL' > "$root/etc/sudoers.d/reader"
    chmod 0440 "$root/etc/sudoers.d/reader"
    chroot "$root" chown -R reader:reader /srv/readme /srv/vektrel.git
    home=/home/reader
    # A user's login PATH, as Debian's /etc/profile gives it.
    path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
    as_reader=(chroot --userspec=reader:reader "$root")
else
    home=/root
    path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    as_reader=(chroot "$root")
fi

# The commands, each as its kind says, into one script for one shell in the root.
readme_commands $(readme_pages "$PKG_SOURCE") > "$pkg_tmp/commands"
[ -s "$pkg_tmp/commands" ] || pkg_fail "the README shows no command"
script=$root/srv/readme/run.sh
cat > "$script" <<'SCRIPT'
# Written by test_readme.sh: the README's commands in order. Stops at the first that fails.
set -u
cd "$HOME"
export LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive MANPAGER=cat PAGER=cat JOBS=4
logs=/srv/readme/logs
mkdir -p "$logs"
step() {  # LINE KIND COMMAND
    local line=$1 kind=$2 command=$3 start status log
    start=$(date +%s)
    log=$logs/${line//\//-}.log
    case "$kind" in
        run) eval "$command" > "$log" 2>&1 < /dev/null; status=$? ;;
        game) game "$command" > "$log" 2>&1 < /dev/null; status=$? ;;
    esac
    echo "readme: line $line: $command: status $status in $(( $(date +%s) - start )) s"
    if [ "$status" -ne 0 ]; then
        # A test's own reason first (make test runs many), then where the command stopped.
        if grep -q '^FAIL' "$log"; then
            echo "--- why:"
            grep -B 5 -A 25 '^FAIL' "$log" | head -n 120
        fi
        echo "--- its last lines:"
        tail -n 40 "$log"
        exit 1
    fi
}
# game COMMAND: the command on an X server of its own; once the game's window is up, Esc ends it.
game() {
    local fd=/tmp/readme-display xvfb pid display status window
    Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3> "$fd" 2> /tmp/readme-xvfb.log &
    xvfb=$!
    for _ in $(seq 1 100); do [ -s "$fd" ] && break; sleep 0.1; done
    display=:$(cat "$fd")
    (export DISPLAY=$display SDL_AUDIODRIVER=dummy; eval "$1") &
    pid=$!
    window=""
    for _ in $(seq 1 6000); do
        kill -0 "$pid" 2>/dev/null || break
        window=$(DISPLAY=$display xdotool search --name '^Vektrel by Quenmarr$' 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "readme: no game window came up"
        kill "$xvfb"; wait "$pid"; return 1
    fi
    echo "readme: the game's window is up; Esc in 2 s"
    sleep 2
    DISPLAY=$display xdotool windowfocus --sync "$window" key Escape
    for _ in $(seq 1 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
        echo "readme: the game did not end on Esc"
        kill "$pid"; kill "$xvfb"; return 1
    fi
    wait "$pid"; status=$?
    kill "$xvfb"; wait "$xvfb" 2>/dev/null
    return "$status"
}
SCRIPT
# The root lines that have a sudo form after them: one of the two runs, as the reader is.
root_lines=$(awk -F'\t' 'previous != "" && $2 == "sudo " previous {print line} {line = $1; previous = $2}' "$pkg_tmp/commands")
previous=""
uninstalls=0
while IFS=$'\t' read -r line command; do
    kind=$(readme_kind "$command")
    if [ "$kind" = sudo ]; then
        [ "$command" = "sudo $previous" ] || pkg_fail "$line: '$command' is not 'sudo $previous'"
        if [ "$reader" = root ]; then
            kind=skip
        else
            kind=$(readme_kind "$previous")  # what the line runs, with sudo in front
        fi
    elif [ "$reader" = sudo ] && printf '%s\n' $root_lines | grep -qx "$line"; then
        kind=skip
    fi
    case "$kind" in
        unknown) pkg_fail "$line: no way to run '$command'" ;;
        synopsis) echo "echo 'readme: line $line: a synopsis, not run'" >> "$script" ;;
        skip) echo "echo 'readme: line $line: the form for the other reader, not run'" >> "$script" ;;
        clone)
            printf 'step %s run %q\n' "$line" "${command/REPOSITORY//srv/vektrel.git}" >> "$script" ;;
        *)
            # What the install from a build folder puts in /usr/local its uninstall takes away again,
            # folders too: /usr/local as it was just before the install (the packages the make
            # targets installed before it may have added folders of their own).
            case "$command" in
                "cmake --install "*|"sudo cmake --install "*) echo 'find /usr/local | LC_ALL=C sort > /srv/readme/usr-local-before' >> "$script" ;;
            esac
            printf 'step %s %s %q\n' "$line" "$kind" "$command" >> "$script"
            case "$command" in
                "cmake -P "*uninstall.cmake|"sudo cmake -P "*uninstall.cmake) cat >> "$script" <<CHECK
find /usr/local | LC_ALL=C sort | diff /srv/readme/usr-local-before - > /srv/readme/usr-local.diff ||
    { echo "readme: after line $line /usr/local is not as it was before the install:"; cat /srv/readme/usr-local.diff; exit 1; }
echo "readme: after line $line /usr/local is as it was before the install"
CHECK
                    uninstalls=$((uninstalls + 1)) ;;
            esac ;;
    esac
    previous=$command
done < "$pkg_tmp/commands"
[ "$uninstalls" -ge 1 ] || pkg_fail "the README shows no uninstall (cmake -P BUILD/uninstall.cmake)"
echo "readme: $(wc -l < "$pkg_tmp/commands") commands of the README at $commit, run by $reader"

begin=$(date +%s)
"${as_reader[@]}" env -i HOME="$home" PATH="$path" /bin/bash /srv/readme/run.sh || {
    echo "readme: stopped after $(( $(date +%s) - begin )) s" >&2
    pkg_fail "a README command failed (above)"
}
echo "readme: every command ran in $(( $(date +%s) - begin )) s"

# The package's removal left none of its files.
left=$(find "$root/usr" "$root/etc" -name '*vektrel*' 2>/dev/null | sed "s|^$root||")
[ -z "$left" ] || pkg_fail "the package's removal left: $left"
# The install from the release folder works as well after the make targets that built it.
chroot "$root" /bin/bash -c 'cd '"$home"'/vektrel && DESTDIR=/tmp/dest cmake --install build-release --strip > /tmp/release-install.log 2>&1 &&
    DESTDIR=/tmp/dest cmake -P build-release/uninstall.cmake >> /tmp/release-install.log 2>&1 &&
    [ -z "$(find /tmp/dest -type f)" ]' || pkg_fail "cmake --install build-release failed: $(tail "$root/tmp/release-install.log")"
echo "readme ($reader): no file of the package left; build-release installs and uninstalls too"
