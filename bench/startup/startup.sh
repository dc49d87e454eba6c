#!/usr/bin/env bash
# The game's start-up time under each kind of sound set-up: the milliseconds from the process's start
# to GLUT's main loop (window and InitializeGame included), as the median and the least of RUNS runs,
# under an Xvfb of its own. Usage: startup.sh GAME PROBE_LIBRARY [RUNS]
set -u
game=$1
probe=$2
runs=${3:-21}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
fdfile=$tmp/display
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$fdfile" 2>/dev/null &
xvfb_pid=$!
cleanup() { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
for _ in $(seq 1 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$fdfile")" LP_NUM_THREADS=2

# measure LABEL ENV...: runs the game RUNS times with the environment given.
measure() {
    local label=$1
    shift
    for _ in $(seq 1 "$runs"); do
        rm -f "$tmp/sound.raw"
        env "$@" LD_PRELOAD="$probe" "$game" --window 2>&1 | awk '/^startup-ms/ {print $2}'
    done | sort -n | awk -v label="$label" '
        { v[NR] = $1 }
        END { printf "%-44s median %7.2f ms  least %7.2f ms  (%d runs)\n", label, v[int((NR + 1) / 2)], v[1], NR }'
    # one run's standard error, so the one 'sound off' line (or its absence) shows
    env "$@" LD_PRELOAD="$probe" "$game" --window 2>&1 | grep -v '^startup-ms' | sed 's/^/    stderr: /'
}

measure "SDL_AUDIODRIVER=disk" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/sound.raw"
measure "SDL_AUDIODRIVER=dummy" SDL_AUDIODRIVER=dummy
measure "SDL_AUDIODRIVER=none (no such driver)" SDL_AUDIODRIVER=none
measure "SDL_AUDIODRIVER=pulseaudio (no server)" SDL_AUDIODRIVER=pulseaudio
measure "default drivers (here: no card for ALSA)" SDL_AUDIODRIVER=
