# Shared by the package tests: failure reports, a scratch folder removed at exit, the list of files
# an install must hold, and the validators' checks.

set -u

pkg_tmp=$(mktemp -d)
trap 'rm -rf "$pkg_tmp"' EXIT

pkg_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# debootstrap and chroot live in the system's folders, which a user's PATH (sudo keeps it) may lack.
PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin

pkg_need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || pkg_fail "'$tool' is missing (tools/install-deps.sh test)"
    done
}

# pkg_expected_files BINDIR [changelog]: every file of an install, relative to the prefix, sorted.
pkg_expected_files() {
    local bindir=$1
    {
        echo "$bindir/vektrel"
        echo "$bindir/vektrel-sim"
        echo "$bindir/vektrel-board"
        echo share/applications/vektrel.desktop
        echo share/doc/vektrel/copyright
        echo share/doc/vektrel/guide.txt
        [ "${2:-}" = changelog ] && echo share/doc/vektrel/changelog.Debian.gz
        for size in 16 32 48 64 128 256; do
            echo "share/icons/hicolor/${size}x${size}/apps/vektrel.png"
        done
        echo share/icons/hicolor/scalable/apps/vektrel.svg
        echo share/man/man6/vektrel.6.gz
        echo share/man/man6/vektrel-sim.6.gz
        echo share/man/man6/vektrel-board.6.gz
        echo share/metainfo/org.vektrel.Vektrel.metainfo.xml
    } | LC_ALL=C sort
}

# pkg_compare_lists WHAT EXPECTED_FILE ACTUAL_FILE: fails naming every missing and every extra entry.
pkg_compare_lists() {
    local diff
    diff=$(LC_ALL=C comm -3 "$2" "$3" | sed 's/^\t/extra:   /; t; s/^/missing: /')
    [ -z "$diff" ] || pkg_fail "$1 differs from what belongs there:
$diff"
}

# pkg_check_tree ROOT BINDIR: the files under ROOT (a prefix or a package's /usr) are sound and pass
# every validator with no message.
pkg_check_tree() {
    local root=$1 bindir=$2 out

    for program in vektrel vektrel-sim vektrel-board; do
        [ -x "$root/$bindir/$program" ] || pkg_fail "$bindir/$program is not executable"
    done

    # Icons: PNG width and height from the IHDR chunk, bytes 16 to 23.
    for size in 16 32 48 64 128 256; do
        local png="$root/share/icons/hicolor/${size}x${size}/apps/vektrel.png"
        out=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8}')
        [ "$out" = "${size}x${size}" ] || pkg_fail "$png is ${out}, not ${size}x${size}"
    done
    grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/vektrel.svg" || pkg_fail "the scalable icon is no SVG"

    local desktop="$root/share/applications/vektrel.desktop"
    out=$(desktop-file-validate "$desktop" 2>&1) || pkg_fail "desktop-file-validate failed: $out"
    [ -z "$out" ] || pkg_fail "desktop-file-validate printed: $out"
    local exec icon
    exec=$(sed -n 's/^Exec=//p' "$desktop")
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -x "$root/$bindir/${exec%% *}" ] || pkg_fail "the desktop entry's Exec '$exec' is no installed program"
    [ -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ] || pkg_fail "the desktop entry's Icon '$icon' is not installed"

    local metainfo="$root/share/metainfo/org.vektrel.Vektrel.metainfo.xml"
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || pkg_fail "appstreamcli validate failed: $out"
    if printf '%s\n' "$out" | grep -E '^[EW]:'; then
        pkg_fail "appstreamcli validate warned: $out"
    fi
    grep -q '<launchable type="desktop-id">vektrel.desktop</launchable>' "$metainfo" ||
        pkg_fail "the metainfo does not launch vektrel.desktop"

    for page in vektrel vektrel-sim vektrel-board; do
        local gz="$root/share/man/man6/$page.6.gz"
        gzip -t "$gz" || pkg_fail "$page.6.gz is not gzip"
        # gzip -n: no file name (flag bit 3) and a zero time stamp in the header, so builds repeat.
        out=$(od -An -tu1 -j3 -N5 "$gz" | tr -s ' ' | sed 's/^ //')
        [ "$out" = "0 0 0 0 0" ] || pkg_fail "$page.6.gz keeps a name or a time stamp (header: $out)"
        out=$(zcat "$gz" | groff -man -ww -z 2>&1) || pkg_fail "groff failed on $page(6): $out"
        [ -z "$out" ] || pkg_fail "groff warned on $page(6): $out"
        out=$(MANWIDTH=80 MANPAGER=cat man -l "$gz" 2>&1) || pkg_fail "man -l failed on $page(6): $out"
        for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' ENVIRONMENT FILES EXAMPLES; do
            printf '%s\n' "$out" | grep -qx "$section" || pkg_fail "$page(6) renders without $section"
        done
        printf '%s\n' "$out" > "$pkg_tmp/$page.txt"
    done

    # The pages document every option the programs' own --help names, and every key of the state line.
    local option
    for program in vektrel vektrel-sim vektrel-board; do
        for option in $("$root/$bindir/$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
            grep -qF -- "$option" "$pkg_tmp/$program.txt" || pkg_fail "$program(6) does not document $option"
        done
    done
    local key
    for key in $(printf '' | "$root/$bindir/vektrel-sim" | grep -oE '"[A-Za-z]+":' | tr -d '":' | sort -u); do
        grep -qw -- "$key" "$pkg_tmp/vektrel-sim.txt" || pkg_fail "vektrel-sim(6) does not document the key $key"
    done

    # One version everywhere: the programs, the metainfo's release, the pages' footers.
    local version
    version=$("$root/$bindir/vektrel" --version | sed -n 's/^vektrel //p')
    [ -n "$version" ] || pkg_fail "vektrel --version printed no version"
    [ "$("$root/$bindir/vektrel-sim" --version)" = "vektrel-sim $version" ] || pkg_fail "vektrel-sim --version is not $version"
    [ "$("$root/$bindir/vektrel-board" --version)" = "vektrel-board $version" ] || pkg_fail "vektrel-board --version is not $version"
    grep -q "<release version=\"$version\"" "$metainfo" || pkg_fail "the metainfo has no release $version"
    for page in vektrel vektrel-sim vektrel-board; do
        grep -q "Vektrel $version" "$pkg_tmp/$page.txt" || pkg_fail "$page(6) is not of version $version"
    done

    # The copyright file carries the licence of LICENSE word for word.
    pkg_license_matches "$root/share/doc/vektrel/copyright"
}

# pkg_license_matches COPYRIGHT_FILE: the MIT text of its License paragraph is the LICENSE file's.
pkg_license_matches() {
    # The stand-alone License paragraph is the last one; the Files paragraph only names the licence.
    tac "$1" | sed '/^License: MIT$/q' | tac | tail -n +2 | sed 's/^ //; s/^\.$//' > "$pkg_tmp/copyright-license"
    sed -n '/^Permission/,$p' "$PKG_SOURCE/LICENSE" > "$pkg_tmp/license"
    cmp -s "$pkg_tmp/copyright-license" "$pkg_tmp/license" || pkg_fail "the copyright file's licence is not LICENSE's"
    grep -q '^Copyright: 2026 The Vektrel developers$' "$1" || pkg_fail "the copyright file names another holder"
    grep -q '^Copyright (c) 2026 The Vektrel developers$' "$PKG_SOURCE/LICENSE" || pkg_fail "LICENSE names another holder"
}

# pkg_debootstrap ROOT WHO: a fresh minimal Debian 12 in ROOT, from the archive this machine installs
# from (read from its apt sources); says how long it took, as WHO.
pkg_debootstrap() {
    local root=$1 who=$2 mirror start
    mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    [ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $3 ~ /^bookworm/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
    [ -n "$mirror" ] || pkg_fail "no Debian archive in this machine's apt sources"
    start=$(date +%s)
    debootstrap --variant=minbase bookworm "$root" "$mirror" > "$pkg_tmp/debootstrap.log" 2>&1 ||
        pkg_fail "debootstrap failed: $(tail -n 20 "$pkg_tmp/debootstrap.log")"
    echo "$who: debootstrap took $(( $(date +%s) - start )) s"
}

# pkg_unmount_and_remove WHO MOUNT...: unmounts each mount (the innermost first, as given), then
# removes the scratch folder, never through a mount that is still there: it would reach the host's
# /proc, shared memory or X sockets.
pkg_unmount_and_remove() {
    local who=$1 m
    shift
    for m in "$@"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done
    for m in "$@"; do
        if mountpoint -q "$m"; then
            echo "$who: $m is still mounted; $pkg_tmp is left in place" >&2
            return
        fi
    done
    rm -rf "$pkg_tmp"
}
