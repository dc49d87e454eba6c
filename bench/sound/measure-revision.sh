#!/usr/bin/env bash
# The sound's figures of another revision, by the same measuring tool: the revision's sound and
# world (audio/, world/, weapons/) with this tree's measuring tool and loudness meter put over them,
# built with g++ in a temporary folder and run. For figures before and after a change to the sound.
# Usage: measure-revision.sh REVISION   (run inside the repository; e.g. measure-revision.sh de4fc8f)
set -eu
revision=${1:?usage: measure-revision.sh REVISION}
here=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
git -C "$here" archive "$revision" audio world weapons common 2>/dev/null | tar -x -C "$tmp" \
    || git -C "$here" archive "$revision" audio world weapons | tar -x -C "$tmp"
mkdir -p "$tmp/bench/sound"
cp "$here/bench/sound/measure.cpp" "$here/bench/sound/figures.h" "$here/bench/sound/figures.cpp" "$tmp/bench/sound/"
cp "$here/audio/loudness.h" "$here/audio/loudness.cpp" "$tmp/audio/"
sources=$(find "$tmp/audio" "$tmp/world" "$tmp/weapons" "$tmp/bench/sound" -name '*.cpp')
g++ -std=c++20 -O2 -g -fno-fast-math -ffp-contract=off -DVEKTREL_VERSION='"measure"' -I "$tmp" \
    $sources -o "$tmp/measure" -pthread
"$tmp/measure"
