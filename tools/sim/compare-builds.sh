#!/usr/bin/env bash
# Checks that two builds of vektrel-sim play the same game: 24 fixed runs (4 seeds, levels 1, 3 and 12,
# a player's game and the demo, with aiming, firing and steps from 0.016 to 1 s) through each, and
# their outputs and statuses compared byte for byte. Usage: compare-builds.sh OLD_SIM NEW_SIM
set -u
[ $# -eq 2 ] || { echo "usage: compare-builds.sh OLD_SIM NEW_SIM" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

script() {
    echo "aim 0.3 0.7"; echo fire; echo "step 0.05 200"
    echo "aim 0.9 0.1"; echo fire; echo "step 0.016 500"
    echo fire; echo "step 0.5 40"; echo "aim 0.5 0.5"
    for _ in $(seq 1 50); do echo fire; echo "step 0.033 10"; done
    echo "step 1 100"
}
script >"$tmp/script"

runs=0
differ=0
lines=0
for seed in 1 7 12345 4000000000; do
    for level in 1 3 12; do
        for demo in "" --demo; do
            runs=$((runs + 1))
            for which in old new; do
                sim=$1
                [ "$which" = new ] && sim=$2
                # shellcheck disable=SC2086
                "$sim" --seed "$seed" --level "$level" $demo --window 800x600 --script "$tmp/script" \
                    >"$tmp/$which" 2>&1
                echo "status $?" >>"$tmp/$which"
            done
            lines=$((lines + $(wc -l <"$tmp/new")))
            if ! cmp -s "$tmp/old" "$tmp/new"; then
                differ=$((differ + 1))
                echo "differs: --seed $seed --level $level $demo" >&2
            fi
        done
    done
done
echo "$runs runs, $lines lines: $differ differ"
[ "$differ" -eq 0 ]
