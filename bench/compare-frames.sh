#!/usr/bin/env bash
# Compares the frames of the render benchmark's fixed states as drawn by two builds of it (say, one
# built before a change and one after): prints each state's frame hash from both, then compares the
# frames pixel by pixel outside the box the level mark takes in the new build's frame (the newer build
# draws the mark, an older one may not), and fails if any differs there.
# Usage: bench/compare-frames.sh OLD_RENDER_BENCH NEW_RENDER_BENCH
set -eu
[ $# -eq 2 ] || { echo "usage: $0 OLD_RENDER_BENCH NEW_RENDER_BENCH" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
xvfb_run=$here/../tests/support/run-with-xvfb.sh
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
mkdir "$frames/old" "$frames/new"
old=$("$xvfb_run" "$1" --checksums "$frames/old")
new=$("$xvfb_run" "$2" --checksums "$frames/new")
# States are matched by name; a state only one build knows is listed with the other side as "-".
join -a 1 -a 2 -e - -o 0,1.2,2.2 <(echo "$old" | sort) <(echo "$new" | sort)
"$xvfb_run" "$2" --compare "$frames/old" "$frames/new"
