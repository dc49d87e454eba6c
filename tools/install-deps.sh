#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the game need, when any is
# missing. Runs apt-get as root, or through sudo otherwise.
# Usage: install-deps.sh [build|test|run|bench|shots|package|clean-system|readme-check|icons|sound]
set -eu
what=${1:-test}

# What the game and the replay tool build with; the tests and the benchmarks add their libraries.
packages="cmake g++ make pkg-config
          freeglut3-dev libglu1-mesa-dev libgl1-mesa-dev libgl1-mesa-dri libxxf86vm-dev libxi-dev
          libx11-dev libxrandr-dev libpng-dev libsdl2-dev
          libmicrohttpd-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev libcurl4-openssl-dev"
tests="libgtest-dev libgmock-dev"
benchmarks="libbenchmark-dev"
case "$what" in
    run) ;;
    build) packages="$packages $tests $benchmarks" ;;
    # The validators of the installed files and the package, and dpkg-shlibdeps for cpack; the
    # score board's tests' database, browser and clients. The browser's setuid sandbox helper lets a
    # user's browser keep its sandbox where user namespaces are not allowed (a chroot, a container).
    test) packages="$packages $tests $benchmarks xvfb xdotool twm x11-utils x11-apps netpbm
                    desktop-file-utils appstream groff-base man-db lintian dpkg-dev strace openbox
                    postgresql chromium chromium-sandbox curl jq openssl" ;;
    shots) packages="$packages $tests xvfb xdotool twm x11-utils x11-apps netpbm" ;;
    # The benchmarks: the render benchmark's X server, the instruction counts' callgrind.
    bench) packages="$packages $benchmarks xvfb valgrind curl" ;;
    # cpack's DEB generator runs dpkg-shlibdeps and file.
    package) packages="$packages dpkg-dev file" ;;
    # The package's check on a clean Debian root (tests/package/test_clean_system.sh).
    clean-system) packages="$packages dpkg-dev file debootstrap xvfb x11-utils x11-apps netpbm" ;;
    # The README's commands run in order on a fresh Debian 12 root (tests/package/test_readme.sh).
    readme-check) packages="debootstrap git" ;;
    # Draws the icons; only tools/make-icons.sh needs it, never the build.
    icons) packages="librsvg2-bin" ;;
    # The sound's measuring script draws a spectrogram per effect (bench/sound/measure.sh).
    sound) packages="$packages sox" ;;
    *) echo "install-deps: unknown set '$what'" >&2; exit 2 ;;
esac

missing=""
for p in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
        *" installed") ;;
        *) missing="$missing $p" ;;
    esac
done
[ -z "$missing" ] && exit 0

echo "install-deps: installing$missing"
if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "install-deps: need root or sudo to install$missing" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update -q
# shellcheck disable=SC2086
$as_root apt-get install -y -q --no-install-recommends $missing
