#!/usr/bin/env bash
# The sound's figures of another revision, by the same measuring tool: the revision's sound (audio/)
# with this tree's world, measuring tool and loudness meter around it, built with g++ in a temporary
# folder and run. The world's rules are the same in both (the simulator's comparison proves it), so
# the figures differ by the sound alone: the figures before and after a change to the sound.
# Usage: measure-revision.sh REVISION   (run inside the repository; e.g. measure-revision.sh de4fc8f)
set -eu
revision=${1:?usage: measure-revision.sh REVISION}
here=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
git -C "$here" archive "$revision" audio | tar -x -C "$tmp"
cp -r "$here/world" "$here/weapons" "$tmp/"
mkdir -p "$tmp/bench/sound"
cp "$here/bench/sound/measure.cpp" "$here/bench/sound/figures.h" "$here/bench/sound/figures.cpp" "$tmp/bench/sound/"
cp "$here/audio/loudness.h" "$here/audio/loudness.cpp" "$tmp/audio/"
sources=$(find "$tmp/audio" "$tmp/world" "$tmp/weapons" "$tmp/bench/sound" -name '*.cpp')
g++ -std=c++20 -O2 -g -fno-fast-math -ffp-contract=off -DVEKTREL_VERSION='"measure"' -I "$tmp" \
    $sources -o "$tmp/measure" -pthread
"$tmp/measure"
