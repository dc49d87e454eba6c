#!/usr/bin/env bash
# The sound's figures and pictures: runs the measuring tool (each effect's loudest 400 ms and its
# integrated loudness as BS.1770 has them, in full and through a 250 Hz high-pass, the music bed
# alone and a minute of busy play through the game's own mixer), then draws a spectrogram of each
# effect, of the music and of the minute with sox, one PNG each, in the folder given.
# Needs sox (tools/install-deps.sh sound). Takes a few seconds.
# Usage: measure.sh MEASURE_TOOL FOLDER   (the tool: BUILD/bench/vektrel-sound-measure)
set -eu
tool=${1:?usage: measure.sh MEASURE_TOOL FOLDER}
folder=${2:?usage: measure.sh MEASURE_TOOL FOLDER}
[ -x "$tool" ] || { echo "measure.sh: no measuring tool at '$tool'" >&2; exit 2; }
command -v sox >/dev/null || { echo "measure.sh: sox is missing (tools/install-deps.sh sound)" >&2; exit 2; }
mkdir -p "$folder"
"$tool" "$folder"
for wav in "$folder"/*.wav; do
    name=$(basename "$wav" .wav)
    # The first channel (every effect is measured centred), up to 8 kHz where the effects' energy is.
    sox "$wav" -n remix 1 rate 16k spectrogram -x 800 -y 257 -z 90 -t "$name" -o "$folder/$name.png"
    rm -f "$wav"
done
echo "spectrograms: $(cd "$folder" && ls ./*.png | sed 's|^\./||' | tr '\n' ' ')in $folder"
