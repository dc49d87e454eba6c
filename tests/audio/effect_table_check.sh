# The table of effects refuses an effect without its row: a copy of the synthesizer with one more
# effect in the enum and no row for it does not compile, and says why; the copy as it is compiles.
# Usage: effect_table_check.sh CXX SOURCE_DIR
set -u
cxx=$1
source_dir=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/audio"
cp "$source_dir/audio/synth.h" "$source_dir/audio/synth.cpp" "$source_dir/audio/loudness.h" "$tmp/audio/"

compile() {
    "$cxx" -std=c++20 -fsyntax-only -I "$tmp" "$tmp/audio/synth.cpp" 2>"$tmp/errors"
}

compile || { echo "FAIL: the synthesizer as it is does not compile:"; cat "$tmp/errors"; exit 1; }
echo "ok: the synthesizer as it is compiles"

grep -q '^    Count  // ' "$tmp/audio/synth.h" || { echo "FAIL: no Count at the end of the enum"; exit 1; }
sed -i 's|^    Count  // |    Thunder,\n    Count  // |' "$tmp/audio/synth.h"
if compile; then
    echo "FAIL: an effect without a row compiled"
    exit 1
fi
grep -q 'every effect needs its row' "$tmp/errors" \
    || { echo "FAIL: the build stopped for another reason:"; head -n 20 "$tmp/errors"; exit 1; }
echo "ok: an effect without a row stops the build: $(grep -m1 -o 'every effect needs its row[^"]*' "$tmp/errors")"
