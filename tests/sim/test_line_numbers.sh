#!/usr/bin/env bash
# The replay tool names the right line of a script past 2^31 lines: blank lines by the billion
# through a pipe (about 15 s of the tool's time), then a good command and a bad one. A counter of
# 32 bits would name line -2147483646 or stop on undefined behaviour.
# Usage: test_line_numbers.sh VEKTREL_SIM
set -u
sim=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache

# case: BLANK LINES | what follows them | status | the one line on standard error
cases=(
    "2147483648|step 0.1\nbogus\n|2|vektrel-sim: script line 2147483650: unknown command 'bogus' (commands: aim X Y, fire, step DT [N])"
)
for row in "${cases[@]}"; do
    IFS='|' read -r blanks tail status expected <<<"$row"
    { yes '' | head -c "$blanks"; printf "$tail"; } | "$sim" >"$tmp/out" 2>"$tmp/err"
    got=$?
    [ "$got" = "$status" ] || { echo "FAIL: $blanks blank lines: status $got, expected $status" >&2; exit 1; }
    [ ! -s "$tmp/out" ] || { echo "FAIL: $blanks blank lines: a bad script printed state lines" >&2; exit 1; }
    [ "$(cat "$tmp/err")" = "$expected" ] ||
        { echo "FAIL: $blanks blank lines: standard error is '$(head -c 300 "$tmp/err")'" >&2; exit 1; }
    echo "ok: $blanks blank lines, then: $(cat "$tmp/err")"
done
