#!/usr/bin/env bash
# cmake --install into a DESTDIR: every file lands in its place under the prefix, nothing lands
# outside it, the Debian changelog stays out, and every validator passes on the installed files.
# Then cmake -P BUILD/uninstall.cmake leaves the tree exactly as it was before the install: the
# install's files and the folders it made are gone, what was there already stays.
# Usage: test_install_tree.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
PKG_SOURCE=$2
. "$(dirname "$0")/lib.sh"
pkg_need cmake desktop-file-validate appstreamcli groff man gzip

# The build folder's own record of an install (a developer's real one) is put back at the end.
saved=$pkg_tmp/saved
mkdir -p "$saved"
for kept in install_manifest.txt install_folders.txt; do
    [ ! -e "$build/$kept" ] || cp -p "$build/$kept" "$saved/"
done
restore_records() {
    for kept in install_manifest.txt install_folders.txt; do
        rm -f "$build/$kept"
        [ ! -e "$saved/$kept" ] || cp -p "$saved/$kept" "$build/"
    done
    rm -rf "$pkg_tmp"
}
trap restore_records EXIT
rm -f "$build/install_manifest.txt" "$build/install_folders.txt"

# An unusual prefix shows that nothing is written to a fixed place.
prefix=/opt/vektrel-test
DESTDIR="$pkg_tmp/dest" cmake --install "$build" --prefix "$prefix" > "$pkg_tmp/install.log" 2>&1 ||
    pkg_fail "cmake --install failed: $(cat "$pkg_tmp/install.log")"

(cd "$pkg_tmp/dest" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort > "$pkg_tmp/actual"
pkg_expected_files bin | sed "s|^|${prefix#/}/|" > "$pkg_tmp/expected"
pkg_compare_lists "the installed tree" "$pkg_tmp/expected" "$pkg_tmp/actual"

pkg_check_tree "$pkg_tmp/dest$prefix" bin
echo "install tree: $(wc -l < "$pkg_tmp/actual") files under $prefix, all validators quiet"

# The uninstall, over trees that held some of the install's folders already. case: PREFIX | folders
# and files there before (relative to DESTDIR; a name ending in / is a folder) | installs before it
cases=(
    "/opt/vektrel-test||1"
    "/usr/local|usr/local/bin/ usr/local/share/man/ usr/local/games/|1"
    "/usr/local|usr/local/bin/ usr/local/share/man/man6/other.6.gz usr/local/share/icons/hicolor/48x48/apps/other.png|1"
    "/usr/local|usr/local/bin/ usr/local/share/applications/|2"
    "/usr|usr/games/ usr/share/doc/ usr/share/metainfo/other.xml|1"
)
n=0
for row in "${cases[@]}"; do
    IFS='|' read -r prefix there installs <<<"$row"
    n=$((n + 1))
    dest=$pkg_tmp/case$n
    mkdir -p "$dest"
    for entry in $there; do
        case "$entry" in
            */) mkdir -p "$dest/$entry" ;;
            *) mkdir -p "$(dirname "$dest/$entry")"; echo other > "$dest/$entry" ;;
        esac
    done
    (cd "$dest" && find . | LC_ALL=C sort) > "$pkg_tmp/before"
    for _ in $(seq 1 "$installs"); do
        DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" > "$pkg_tmp/install.log" 2>&1 ||
            pkg_fail "cmake --install --prefix $prefix failed: $(cat "$pkg_tmp/install.log")"
    done
    [ -f "$dest$prefix/share/applications/vektrel.desktop" ] || pkg_fail "nothing installed under $prefix"
    DESTDIR="$dest" cmake -P "$build/uninstall.cmake" > "$pkg_tmp/uninstall.log" 2>&1 ||
        pkg_fail "uninstall from $prefix failed: $(cat "$pkg_tmp/uninstall.log")"
    (cd "$dest" && find . | LC_ALL=C sort) > "$pkg_tmp/after"
    diff=$(diff "$pkg_tmp/before" "$pkg_tmp/after" | grep '^[<>]' || true)
    [ -z "$diff" ] || pkg_fail "uninstall from $prefix (there before: ${there:-nothing}) did not leave the tree as it was:
$diff"
    [ ! -e "$build/install_manifest.txt" ] || pkg_fail "the uninstall kept the manifest of what it removed"
done
echo "uninstall: ${#cases[@]} trees left as they were before the install"
