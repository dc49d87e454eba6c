#!/usr/bin/env bash
# The Debian package as `make package` builds it, in a build folder of its own: its control fields,
# its files under /usr (the programs in /usr/games), stripped programs, the validators on its files,
# and lintian with no error and no warning but the one an upload to Debian alone could clear.
# Usage: test_deb.sh SOURCE_DIR VERSION
set -eu
PKG_SOURCE=$1
version=$2
. "$(dirname "$0")/lib.sh"
pkg_need cmake cpack dpkg-deb dpkg-buildflags dpkg-shlibdeps lintian readelf desktop-file-validate appstreamcli groff man

# Run by root, the build is one that sudo started for a user (here nobody's ids): the folder must be
# that user's at the end, with nothing of root's left in it.
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(SUDO_UID=65534 SUDO_GID=65534)
env "${as_user[@]}" JOBS="${JOBS:-2}" bash "$PKG_SOURCE/tools/make-package.sh" "$pkg_tmp/build" > "$pkg_tmp/package.log" 2>&1 ||
    pkg_fail "make-package.sh failed: $(tail -n 30 "$pkg_tmp/package.log")"
if [ "${#as_user[@]}" -gt 0 ]; then
    owned=$(find "$pkg_tmp/build" ! -uid 65534 -o ! -gid 65534 | head -n 3)
    [ -z "$owned" ] || pkg_fail "a package built through sudo leaves files that are not the user's: $owned"
fi
deb=$pkg_tmp/build/vektrel_${version}-1_amd64.deb
[ "$(dpkg --print-architecture)" = amd64 ] || deb=$(ls "$pkg_tmp"/build/vektrel_"${version}"-1_*.deb)
[ -f "$deb" ] || pkg_fail "no package $(basename "$deb"); built: $(ls "$pkg_tmp/build"/*.deb 2>/dev/null)"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vektrel ] || pkg_fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version-1" ] || pkg_fail "Version is '$(field Version)', not $version-1"
[ "$(field Section)" = games ] || pkg_fail "Section is '$(field Section)'"
[ "$(field Priority)" = optional ] || pkg_fail "Priority is '$(field Priority)'"
[ "$(field Homepage)" = https://vektrel.org/ ] || pkg_fail "Homepage is '$(field Homepage)'"
field Maintainer | grep -qE '^[^<]+ <[^@>]+@[^>]+>$' || pkg_fail "Maintainer '$(field Maintainer)' is no name and address"
# dpkg-shlibdeps found the libraries the programs link: freeglut, GLU and the C++ runtime at least.
# SDL, which the game loads at run time and plays silent without, is recommended, not required:
# removing it must not remove the game.
# The board server's HTTP, SQLite and PostgreSQL libraries.
for library in libc6 libstdc++6 libglut3.12 libglu1-mesa libmicrohttpd12 libsqlite3-0 libpq5; do
    field Depends | grep -qw "$library" || pkg_fail "Depends lacks $library: $(field Depends)"
done
if field Depends | grep -q 'libsdl2'; then
    pkg_fail "Depends names SDL, which the game can do without: $(field Depends)"
fi
[ "$(field Recommends)" = "libsdl2-2.0-0 (>= 2.0.12)" ] || pkg_fail "Recommends is '$(field Recommends)', not SDL"
[ "$(field Description | wc -l)" -ge 4 ] || pkg_fail "the description has no long part: $(field Description)"

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | LC_ALL=C sort > "$pkg_tmp/actual"
pkg_expected_files games changelog > "$pkg_tmp/expected"
pkg_compare_lists "the package's files" "$pkg_tmp/expected" "$pkg_tmp/actual"
if dpkg-deb -c "$deb" | awk '{print $2}' | grep -v '^root/root$'; then
    pkg_fail "the package holds files not owned by root"
fi

dpkg-deb -x "$deb" "$pkg_tmp/root"
for program in vektrel vektrel-sim vektrel-board; do
    if readelf -S "$pkg_tmp/root/usr/games/$program" | grep -qE '\.symtab|\.debug_'; then
        pkg_fail "$program is not stripped"
    fi
done
zcat "$pkg_tmp/root/usr/share/doc/vektrel/changelog.Debian.gz" | head -n 1 | grep -qF "vektrel ($version-1)" ||
    pkg_fail "changelog.Debian.gz does not open with $version-1"
pkg_check_tree "$pkg_tmp/root/usr" games

# Lintian refuses to be run as root without being told; the tests run as root in CI.
allow_root=""
[ "$(id -u)" -ne 0 ] || allow_root=--allow-root
out=$(lintian $allow_root "$deb" 2>&1) || pkg_fail "lintian failed: $out"
# initial-upload-closes-no-bugs asks for the bug of an upload to Debian, which this package has none of.
left=$(printf '%s\n' "$out" | grep -E '^[EW]: ' | grep -v ': initial-upload-closes-no-bugs ' || true)
[ -z "$left" ] || pkg_fail "lintian reported: $left"
echo "package: $(basename "$deb"), $(wc -l < "$pkg_tmp/actual") files; lintian: ${out:-nothing}"
