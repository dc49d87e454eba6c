#!/usr/bin/env bash
# Builds the Debian package: a release build of the game and the replay tool with Debian's hardening
# flags, laid out under /usr with the programs in /usr/games as Debian's games policy has it, packed
# by CPack with its dependencies found by dpkg-shlibdeps. Usage: make-package.sh [BUILD_DIR]
# (default build-package); the package lands in BUILD_DIR.
set -eu
build=${1:-build-package}
source=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-4}

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags=$(dpkg-buildflags --get CXXFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEKTREL_TESTS=OFF -DVEKTREL_BENCH=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
    -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
cmake --build "$build" -j "$jobs"
cd "$build"
cpack -G DEB
# Built by root for a user (sudo make package-check), the folder is the user's again, so that their
# make package and make clean can write and remove it.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_UID:-}" ] && [ -n "${SUDO_GID:-}" ]; then
    chown -R "$SUDO_UID:$SUDO_GID" .
fi
