#!/usr/bin/env bash
# Instructions per frame of each of the render benchmark's fixed states, counted by callgrind over 20
# frames (after the benchmark's uncounted warm-up frames), with the software renderer rasterizing on the drawing thread so
# that every instruction of a frame is counted. Repeatable to the instruction, unlike frame times.
# Needs valgrind. Usage: bench/callgrind-frames.sh RENDER_BENCH [STATE...]
set -eu
[ $# -ge 1 ] || { echo "usage: $0 RENDER_BENCH [STATE...]" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "$0: needs valgrind (apt-get install valgrind)" >&2; exit 1; }
bench=$1
shift
states=${*:-EarlyPlay Level12 Level12FarRowsEmpty FlashBetweenPulses FlashPulse}
here=$(cd "$(dirname "$0")" && pwd)
frames=20
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for state in $states; do
    LP_NUM_THREADS=0 "$here/../tests/support/run-with-xvfb.sh" valgrind --tool=callgrind \
        --toggle-collect='*DrawFrames*' --callgrind-out-file="$out/$state.out" \
        "$bench" --frames "$state" "$frames" >/dev/null 2>"$out/$state.log" ||
        { echo "$0: $state failed, see below" >&2; cat "$out/$state.log" >&2; exit 1; }
    total=$(awk '/^(summary|totals):/ {print $2; exit}' "$out/$state.out")
    echo "$state $((total / frames))"
done
