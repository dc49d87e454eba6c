#!/usr/bin/env bash
# The sound of real play: the game under an X server of its own, its output through SDL's disk driver
# into a file, played for a while by a player the script stands for (a game started, the aim swept
# across the trench, a shot every 0.4 s, a new game after each end), then the file measured by the
# measuring tool: its loudness, loudness range, true peak and sample peak; and the share of a core
# SDL's audio thread (the fill) took meanwhile.
# Needs what the end-to-end tests need (tools/install-deps.sh test).
# Usage: real-play.sh GAME MEASURE_TOOL [SECONDS]   (e.g. build/vektrel build/bench/vektrel-sound-measure 60)
set -u  # the harness tests its commands itself
game=${1:?usage: real-play.sh GAME MEASURE_TOOL [SECONDS]}
measure_tool=${2:?usage: real-play.sh GAME MEASURE_TOOL [SECONDS]}
seconds=${3:-60}
[ -x "$measure_tool" ] || { echo "real-play.sh: no measuring tool at '$measure_tool'" >&2; exit 2; }
source "$(dirname "$0")/../../tests/e2e/lib.sh"
e2e_init "$game"
e2e_start_x 800x600
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$e2e_tmp/play.raw
E2E_GAME_ARGS="--no-keep" e2e_start_game
e2e_wait_full_screen 10
e2e_click 400 300
# The processor time of SDL's audio thread (the one that runs the fill), in clock ticks.
audio_ticks() {
    local task
    for task in /proc/"$e2e_game_pid"/task/*; do
        if grep -q '^SDLAudio' "$task/comm" 2>/dev/null; then
            awk '{ print $14 + $15 }' "$task/stat"
            return
        fi
    done
    echo 0
}
sleep 1  # the output open and playing
ticks_before=$(audio_ticks)
started=$(e2e_now_ms)
end=$(e2e_deadline "$seconds")
step=0
until e2e_past "$end"; do
    e2e_game_running || e2e_fail "the game ended during play"
    x=$(( 100 + (step * 37) % 600 ))
    y=$(( 150 + (step * 53) % 300 ))
    e2e_click "$x" "$y"
    step=$((step + 1))
    sleep 0.4
done
ticks=$(( $(audio_ticks) - ticks_before ))
played=$(( $(e2e_now_ms) - started ))
e2e_key Escape
e2e_wait_exit 5
awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" -v ms="$played" \
    'BEGIN { printf "the audio thread: %.2f s of processor time in %.1f s of play, %.2f %% of a core\n", t / hz, ms / 1000, 100 * t / hz / (ms / 1000) }'
"$measure_tool" --raw "$SDL_DISKAUDIOFILE"
