#!/usr/bin/env bash
# Compares the frames of the render benchmark's fixed states as drawn by two builds of it (say, one
# built before a change and one after): prints each state's frame hash from both and fails if any differs.
# Usage: bench/compare-frames.sh OLD_RENDER_BENCH NEW_RENDER_BENCH
set -eu
[ $# -eq 2 ] || { echo "usage: $0 OLD_RENDER_BENCH NEW_RENDER_BENCH" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
xvfb_run=$here/../tests/support/run-with-xvfb.sh
old=$("$xvfb_run" "$1" --checksums)
new=$("$xvfb_run" "$2" --checksums)
# States are matched by name; a state only one build knows is listed with the other side as "-".
join -a 1 -a 2 -e - -o 0,1.2,2.2 <(echo "$old" | sort) <(echo "$new" | sort) |
    awk '{one = $2 == "-" || $3 == "-"; print $1, $2, $3, (one ? "one build only" : ($2 == $3 ? "same" : "DIFFERENT")); if (!one && $2 != $3) bad = 1}
         END {exit bad}'
