#!/usr/bin/env bash
# Measures what a game costs to run: the CPU time of the game's process (and of the X server) over
# 10 s on the title (--title) or in play, in per cent of one core, from utime + stime in
# /proc/PID/stat, and the frame rate: in play the one the game prints on leaving play, and on either
# screen the frames swapped over those 10 s (to a tenth of a second) when the build's swap counter is found (BUILD/tests/e2e/
# vektrel_swap_counter.so beside BUILD/vektrel, or SWAP_COUNTER=LIBRARY). Runs the game full screen
# under an 800 x 600 Xvfb and a window manager of its own, with Mesa's software renderer at the
# thread count LP_NUM_THREADS sets, if it is set, or else the game's own choice.
# Usage: cpu-use.sh [--title] GAME [GAME OPTION...], e.g. cpu-use.sh build/vektrel --max-fps 60
set -u
here=$(cd "$(dirname "$0")" && pwd)
where=play
if [ "${1:-}" = --title ]; then
    where=title
    shift
fi
game=${1:?usage: cpu-use.sh [--title] GAME [GAME OPTION...]}
shift
seconds=10
counter=${SWAP_COUNTER:-$(dirname "$game")/tests/e2e/vektrel_swap_counter.so}

source "$here/../tests/e2e/lib.sh"
e2e_init "$game" ""
e2e_start_x 800x600
preload=()
if [ -f "$counter" ]; then
    preload=(LD_PRELOAD="$counter" VEKTREL_SWAP_LOG="$e2e_tmp/swaps")
fi
env "${preload[@]}" "$E2E_GAME" "$@" >"$E2E_OUT" 2>"$E2E_ERR" &
e2e_game_pid=$!
e2e_find_window
e2e_wait_full_screen 10
if [ "$where" = play ]; then
    e2e_click 50 50
    e2e_wait_hud 10
fi
sleep 1

# ticks PID: the CPU time the process has used, user and system, in clock ticks.
ticks() {
    awk '{print $14 + $15}' "/proc/$1/stat"
}
# swapped: the counter's "swaps N seconds S" now, or nothing without it.
swapped() {
    cat "$e2e_tmp/swaps" 2>/dev/null
}
game0=$(ticks "$e2e_game_pid")
x0=$(ticks "$e2e_xvfb_pid")
s0=$(swapped)
t0=$(e2e_now_ms)
sleep "$seconds"
game1=$(ticks "$e2e_game_pid")
x1=$(ticks "$e2e_xvfb_pid")
s1=$(swapped)
t1=$(e2e_now_ms)
e2e_key Escape
e2e_wait_exit 10

swapped="no swap counter"
if [ -n "$s0" ] && [ -n "$s1" ]; then
    swapped=$(echo "$s0 $s1" | awk '$8 > $4 { printf "%.1f frames swapped a second", ($6 - $2) / ($8 - $4) }')
fi
awk -v game=$((game1 - game0)) -v x=$((x1 - x0)) -v ms=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" \
    -v rate="$(head -n 1 "$E2E_OUT")" -v options="$*" -v where="$where" -v swapped="$swapped" 'BEGIN {
        s = ms / 1000
        printf "cpu-use: [%s] %s: game %.0f%% of a core, X server %.0f%%, over %.1f s; %s%s\n",
            options, where, 100 * game / hz / s, 100 * x / hz / s, s, (rate != "" ? rate "; " : ""), swapped
    }'
