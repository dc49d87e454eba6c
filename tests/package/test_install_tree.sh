#!/usr/bin/env bash
# cmake --install into a DESTDIR: every file lands in its place under the prefix, nothing lands
# outside it, the Debian changelog stays out, and every validator passes on the installed files.
# Usage: test_install_tree.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
PKG_SOURCE=$2
. "$(dirname "$0")/lib.sh"
pkg_need cmake desktop-file-validate appstreamcli groff man gzip

# An unusual prefix shows that nothing is written to a fixed place.
prefix=/opt/vektrel-test
DESTDIR="$pkg_tmp/dest" cmake --install "$build" --prefix "$prefix" > "$pkg_tmp/install.log" 2>&1 ||
    pkg_fail "cmake --install failed: $(cat "$pkg_tmp/install.log")"

(cd "$pkg_tmp/dest" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort > "$pkg_tmp/actual"
pkg_expected_files bin | sed "s|^|${prefix#/}/|" > "$pkg_tmp/expected"
pkg_compare_lists "the installed tree" "$pkg_tmp/expected" "$pkg_tmp/actual"

pkg_check_tree "$pkg_tmp/dest$prefix" bin
echo "install tree: $(wc -l < "$pkg_tmp/actual") files under $prefix, all validators quiet"
