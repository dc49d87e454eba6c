#!/usr/bin/env bash
# The README and the reference pages in docs/ read as a newcomer reads them, without running their long
# commands (make test-sized downloads and builds cannot run inside make test; test_readme.sh runs them all
# on a fresh root): every command
# is one that test_readme.sh knows how to run, each sudo line is the root line before it with sudo,
# every make target and script it names exists, its option tables and synopses hold exactly the options
# the programs' --help lists, the ranges it states are the ones the parsers take, and each ctest name it
# gives selects tests. Usage: test_readme_commands.sh SOURCE_DIR BUILD_DIR
set -eu
PKG_SOURCE=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
. "$here/readme_lib.sh"
pkg_need ctest
readme=$PKG_SOURCE/README.md
mapfile -t pages < <(readme_pages "$PKG_SOURCE")
game=$build/vektrel
sim=$build/vektrel-sim
export HOME=$pkg_tmp XDG_CONFIG_HOME=$pkg_tmp/config XDG_DATA_HOME=$pkg_tmp/data XDG_STATE_HOME=$pkg_tmp/state
export XDG_CACHE_HOME=$pkg_tmp/cache
unset DISPLAY

# --- every command has a way to run; sudo lines repeat the root line before them ---------------
readme_commands "${pages[@]}" > "$pkg_tmp/commands"
[ "$(wc -l < "$pkg_tmp/commands")" -ge 10 ] || pkg_fail "the README shows hardly any command: $(cat "$pkg_tmp/commands")"
# Every reference page is linked from the README, so that a reader finds the commands it holds.
for page in "${pages[@]:1}"; do
    grep -qF "](docs/$(basename "$page"))" "$readme" || pkg_fail "the README links no $(basename "$page") in docs/"
done
previous=""
roots=0
while IFS=$'\t' read -r line command; do
    kind=$(readme_kind "$command")
    [ "$kind" != unknown ] || pkg_fail "$line: test_readme.sh has no way to run '$command'"
    if [ "$kind" = sudo ]; then
        [ "$command" = "sudo $previous" ] || pkg_fail "$line: '$command' is not 'sudo $previous'"
        roots=$((roots + 1))
    fi
    case "$command" in
        "git clone REPOSITORY "*) grep -q "REPOSITORY" <(sed -n "1,$((${line##*:} - 1))p" "$PKG_SOURCE/${line%%:*}") ||
            pkg_fail "$line: REPOSITORY is not explained before it" ;;
    esac
    previous=$command
done < "$pkg_tmp/commands"
# A root command with no sudo line after it leaves the reader with sudo out.
while IFS=$'\t' read -r line command; do
    case "$command" in
        "apt-get install "*|"apt-get remove "*|"cmake --install "*|"cmake -P "*)
            next=$(awk -F'\t' -v l="$line" 'found {print $2; exit} $1 == l {found = 1}' "$pkg_tmp/commands")
            [ "$next" = "sudo $command" ] || pkg_fail "$line: the root command '$command' has no sudo form after it" ;;
    esac
done < "$pkg_tmp/commands"
[ "$roots" -ge 1 ] || pkg_fail "the README gives no command with sudo"
echo "ok: $(wc -l < "$pkg_tmp/commands") commands, each of a kind test_readme.sh runs; $roots root commands with their sudo form"

# --- the first screen: what the game is, then play before test, each with its download ----------
first=$(sed -n '1,40p' "$readme")
grep -q 'arcade game' <<<"$first" || pkg_fail "the README's first screen does not say what the game is"
play=$(grep -nx '    make run' <<<"$first" | cut -d: -f1)
test=$(grep -nx '    make test' <<<"$first" | cut -d: -f1)
[ -n "$play" ] && [ -n "$test" ] || pkg_fail "the README's first 40 lines do not give both make run and make test"
[ "$play" -lt "$test" ] || pkg_fail "the README gives make test (line $test) before make run (line $play)"
for at in "$play" "$test"; do
    sed -n "$at,$((at + 4))p" <<<"$first" | tr '\n' ' ' | grep -qE '[0-9]+ MB download' ||
        pkg_fail "the README does not give the download size of '$(sed -n "${at}p" <<<"$first" | sed 's/^ *//')'"
done
# The kept recordings by name, where a player looks first.
for name in last best; do
    grep -qwF -- "--replay $name" "$readme" || pkg_fail "the README does not name --replay $name"
    "$game" --help | grep -qF -- "'$name'" || pkg_fail "vektrel --help does not name --replay's '$name'"
done
echo "ok: the first screen says what the game is and gives make run, then make test, with their downloads"

# --- the make targets and the scripts it names are there ----------------------------------------
targets=$(sed -n 's/^\.PHONY: //p' "$PKG_SOURCE/Makefile")
for target in $(cat "${pages[@]}" | grep -oE '`make [a-z-]+' | sed 's/^`make //' | sort -u) \
              $(cut -f2 "$pkg_tmp/commands" | grep -oE '(^|&& )make [a-z-]+' | sed 's/.*make //' | sort -u); do
    printf '%s\n' $targets | grep -qx "$target" || pkg_fail "the README names make $target, which the Makefile has not"
done
for path in $(cut -f2 "$pkg_tmp/commands" | grep -oE '(tools|bench|tests)/[A-Za-z0-9_/.-]+\.sh' | sort -u); do
    [ -f "$PKG_SOURCE/$path" ] || pkg_fail "the README runs $path, which is not in the tree"
done
echo "ok: every make target and script the README names exists"

# --- options: the README's table and synopsis against the program's --help, both ways ------------
# options_of TEXT: the long options named in it, sorted.
options_of() { grep -oE -- '--[a-z][a-z-]*[a-z]' | sort -u; }
"$game" --help | options_of > "$pkg_tmp/game-help"
[ -s "$pkg_tmp/game-help" ] || pkg_fail "vektrel --help names no option"
sed -n '/^## Options/,/^## /p' "$readme" | grep '^| `' | cut -d'|' -f2 | options_of > "$pkg_tmp/game-table"
pkg_compare_lists "the README's options table (against vektrel --help)" "$pkg_tmp/game-help" "$pkg_tmp/game-table"
cut -f2 "$pkg_tmp/commands" | grep '^vektrel \[' | options_of > "$pkg_tmp/game-synopsis"
grep -vxE -- '--help|--version' "$pkg_tmp/game-help" > "$pkg_tmp/game-run-options"
pkg_compare_lists "the README's vektrel synopsis (against vektrel --help)" "$pkg_tmp/game-run-options" "$pkg_tmp/game-synopsis"
"$sim" --help | options_of | grep -vxE -- '--help|--version' > "$pkg_tmp/sim-help"
cut -f2 "$pkg_tmp/commands" | grep '^vektrel-sim \[' | options_of > "$pkg_tmp/sim-synopsis"
pkg_compare_lists "the README's vektrel-sim synopsis (against vektrel-sim --help)" "$pkg_tmp/sim-help" "$pkg_tmp/sim-synopsis"
# The player's guide the package ships names only options the game has.
options_of < "$PKG_SOURCE/packaging/doc/guide.txt" > "$pkg_tmp/guide-options"
[ -s "$pkg_tmp/guide-options" ] || pkg_fail "the player's guide names no option"
unknown=$(LC_ALL=C comm -23 "$pkg_tmp/guide-options" "$pkg_tmp/game-help")
[ -z "$unknown" ] || pkg_fail "the player's guide names options vektrel --help does not list: $unknown"
echo "ok: the options table and the synopses hold the options --help lists, and no other"

# --- ranges: what the README says a value may be is what the parser takes ----------------------
# case: README text | program | arguments | script on standard input | status
# (--help after the option ends the run once the value is accepted.)
ranges=(
    "whole number from 0 to 1000|game|--max-fps 0 --help||0"
    "whole number from 0 to 1000|game|--max-fps 1000 --help||0"
    "whole number from 0 to 1000|game|--max-fps 1001||2"
    "whole number from 0 to 1000|game|--max-fps -1||2"
    "whole number from 0 to 1000|game|--max-fps 2.5||2"
    "volume in percent, 0 to 100|game|--volume 0 --help||0"
    "volume in percent, 0 to 100|game|--volume 100 --help||0"
    "volume in percent, 0 to 100|game|--volume 101||2"
    "volume in percent, 0 to 100|game|--volume -1||2"
    "S (0 to 4294967295|sim|--seed 0 --help||0"
    "S (0 to 4294967295|sim|--seed 4294967295 --help||0"
    "S (0 to 4294967295|sim|--seed 4294967296||2"
    "L (1 to 10000|sim|--level 1 --help||0"
    "L (1 to 10000|sim|--level 10000 --help||0"
    "L (1 to 10000|sim|--level 0||2"
    "L (1 to 10000|sim|--level 10001||2"
    "(each 1 or|sim|--window 1x1 --help||0"
    "(each 1 or|sim|--window 0x480||2"
    "N from 1 to 2147483647|sim||step 0 2147483647\nbogus|2:line 2"
    "N from 1 to 2147483647|sim||step 0 2147483648|2:line 1"
    "N from 1 to 2147483647|sim||step 0 0|2:line 1"
    "at most 4096 characters|sim||$(printf '%4096s' 'step 0')\nbogus|2:line 2"
    "at most 4096 characters|sim||$(printf '%4097s' 'step 0')|2:line 1"
)
flat=$(cat "${pages[@]}" | tr '\n' ' ' | tr -s ' ')
for row in "${ranges[@]}"; do
    IFS='|' read -r text program args input expected <<<"$row"
    printf '%s' "$flat" | grep -qF -- "$text" || pkg_fail "the README does not say '$text'"
    binary=$game
    [ "$program" = sim ] && binary=$sim
    # shellcheck disable=SC2086
    printf "$input" | "$binary" $args > "$pkg_tmp/range.out" 2> "$pkg_tmp/range.err" && got=0 || got=$?
    status=${expected%%:*}
    [ "$got" = "$status" ] || pkg_fail "'$program $args' (script '${input:0:40}'): status $got, expected $status: $(head -c 300 "$pkg_tmp/range.err")"
    case "$expected" in
        *:*) grep -q "${expected#*:}:" "$pkg_tmp/range.err" ||
                 pkg_fail "'$program' on script '${input:0:40}' does not name ${expected#*:}: $(cat "$pkg_tmp/range.err")" ;;
    esac
done
echo "ok: ${#ranges[@]} values at the ends of the README's ranges are taken or refused as it says"

# --- the ctest names it gives select tests --------------------------------------------------------
names=$(cat "${pages[@]}" | sed -n '/^## Tests in parts/,/^## /p' | grep -oE -- '-R [a-z0-9_]+( +# or [a-z0-9_, ]+)?' |
        sed 's/^-R //; s/# or//; s/,/ /g')
[ -n "$names" ] || pkg_fail "the README gives no ctest name"
for name in $names; do
    count=$(ctest --test-dir "$build" -N -R "$name" | sed -n 's/^Total Tests: //p')
    [ "${count:-0}" -ge 1 ] || pkg_fail "ctest -R $name, as the README gives it, selects no test"
    echo "ok: ctest -R $name selects $count tests"
done
