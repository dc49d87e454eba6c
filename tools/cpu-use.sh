#!/usr/bin/env bash
# Measures what a game costs to run: the CPU time of the game's process (and of the X server) over
# 10 s of play, in per cent of one core, from utime + stime in /proc/PID/stat, and the frame rate it
# prints on leaving play. Runs the game full screen under an 800 x 600 Xvfb and a window manager of
# its own, with Mesa's software renderer at its default thread count (LP_NUM_THREADS as set, if it
# is). Usage: cpu-use.sh GAME [GAME OPTION...], e.g. cpu-use.sh build/vektrel --max-fps 60
set -u
here=$(cd "$(dirname "$0")" && pwd)
game=${1:?usage: cpu-use.sh GAME [GAME OPTION...]}
shift
seconds=10

source "$here/../tests/e2e/lib.sh"
e2e_init "$game" ""
e2e_start_x 800x600
"$E2E_GAME" "$@" >"$E2E_OUT" 2>"$E2E_ERR" &
e2e_game_pid=$!
e2e_find_window
e2e_wait_full_screen 10
e2e_click 50 50
e2e_wait_hud 10
sleep 1

# ticks PID: the CPU time the process has used, user and system, in clock ticks.
ticks() {
    awk '{print $14 + $15}' "/proc/$1/stat"
}
game0=$(ticks "$e2e_game_pid")
x0=$(ticks "$e2e_xvfb_pid")
t0=$(e2e_now_ms)
sleep "$seconds"
game1=$(ticks "$e2e_game_pid")
x1=$(ticks "$e2e_xvfb_pid")
t1=$(e2e_now_ms)
e2e_key Escape
e2e_wait_exit 10

awk -v game=$((game1 - game0)) -v x=$((x1 - x0)) -v ms=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" \
    -v rate="$(head -n 1 "$E2E_OUT")" -v options="$*" 'BEGIN {
        s = ms / 1000
        printf "cpu-use: [%s] game %.0f%% of a core, X server %.0f%%, over %.1f s of play; %s\n",
            options, 100 * game / hz / s, 100 * x / hz / s, s, rate
    }'
