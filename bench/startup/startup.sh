#!/usr/bin/env bash
# The game's start-up time under each kind of sound set-up, under an Xvfb of its own: for each game
# binary given, the milliseconds to its first frame swapped (window, InitializeGame and the first
# frame included) counted from the probe's constructor ("ctor") and from the process's start
# ("exec", which adds what the loader does first), the same to GLUT's main loop, and the
# milliseconds of a whole `GAME --version` run; the median and the least of RUNS runs each.
# A game given as GAME@LIBRARY has that library preloaded beside the probe (tests/e2e/no_sdl.cpp's
# vektrel_no_sdl.so: the start of a system without SDL). With several binaries every run goes through them in turn, so that they share
# the machine's load alike. Usage: startup.sh GAME PROBE_LIBRARY [RUNS [GAME...]]
set -u
games=("$1")
probe=$2
runs=${3:-21}
[ $# -gt 3 ] && games+=("${@:4}")
# Without the probe the game would enter its main loop and never end.
[ -f "$probe" ] || { echo "startup.sh: no probe library at '$probe'" >&2; exit 2; }
for game in "${games[@]}"; do
    [ -x "${game%%@*}" ] || { echo "startup.sh: no game binary at '${game%%@*}'" >&2; exit 2; }
    [ "$game" = "${game#*@}" ] || [ -f "${game#*@}" ] || { echo "startup.sh: no library at '${game#*@}'" >&2; exit 2; }
done
tmp=$(mktemp -d)
fdfile=$tmp/display
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$fdfile" 2>/dev/null &
xvfb_pid=$!
cleanup() { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
for _ in $(seq 1 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$fdfile")" LP_NUM_THREADS=2
# What the game keeps and reads between runs stays in the run's own folder, not in the home.
mkdir -p "$tmp/home"
export HOME=$tmp/home XDG_DATA_HOME=$tmp/home/data XDG_CONFIG_HOME=$tmp/home/config
# GAME@LIBRARY: the binary, and what is preloaded into it.
binaries=()
preloads=()
for game in "${games[@]}"; do
    binaries+=("${game%%@*}")
    if [ "$game" != "${game#*@}" ]; then preloads+=("$probe:${game#*@}"); else preloads+=("$probe"); fi
done

# us_between START END: the microseconds between two readings of EPOCHREALTIME.
us_between() {
    echo $(( 10#${2/[.,]/} - 10#${1/[.,]/} ))
}

# summary LABEL FILE: the median and the least of the numbers in FILE.
summary() {
    sort -n "$2" | awk -v label="$1" '
        { v[NR] = $1 }
        END { printf "  %-14s median %7.2f ms  least %7.2f ms  (%d runs)\n", label, v[int((NR + 1) / 2)], v[1], NR }'
}

# paired LABEL FILE FIRST: the median of the run-by-run differences FILE - FIRST (the same run of
# each binary came one after the other, so the machine's load changes cancel out).
paired() {
    paste "$2" "$3" | awk '{ print $1 - $2 }' | sort -n | awk -v label="$1" '
        { v[NR] = $1 }
        END { printf "  %-14s median of run-by-run differences from the first binary %+7.2f ms\n", label, v[int((NR + 1) / 2)] }'
}

# measure LABEL ENV...: runs each game RUNS times with the environment given, in turn.
measure() {
    local label=$1 i g out
    shift
    for g in "${!games[@]}"; do : >"$tmp/ctor.$g"; : >"$tmp/exec.$g"; : >"$tmp/loop.$g"; done
    for i in $(seq 1 "$runs"); do
        for g in "${!games[@]}"; do
            rm -f "$tmp/sound.raw"
            out=$(env "$@" LD_PRELOAD="${preloads[$g]}" VEKTREL_STARTUP_T0="$EPOCHREALTIME" "${binaries[$g]}" --window 2>&1)
            printf '%s\n' "$out" | awk '/^startup-ms / {print $2}' >>"$tmp/ctor.$g"
            printf '%s\n' "$out" | awk '/^startup-exec-ms / {print $2}' >>"$tmp/exec.$g"
            printf '%s\n' "$out" | awk '/^loop-exec-ms / {print $2}' >>"$tmp/loop.$g"
        done
    done
    echo "$label"
    for g in "${!games[@]}"; do
        echo " ${games[$g]}"
        summary "exec to loop" "$tmp/loop.$g"
        summary "ctor to swap" "$tmp/ctor.$g"
        summary "exec to swap" "$tmp/exec.$g"
        if [ "$g" -gt 0 ]; then
            paired "ctor to swap" "$tmp/ctor.$g" "$tmp/ctor.0"
            paired "exec to swap" "$tmp/exec.$g" "$tmp/exec.0"
        fi
        # one run's standard error, so the one 'sound off' line (or its absence) shows; a game that
        # starts its sound beside the main loop or after its first frame prints that line too late for
        # the probe to see
        env "$@" LD_PRELOAD="${preloads[$g]}" "${binaries[$g]}" --window 2>&1 | grep -v -E '^(startup|loop)-' | sed 's/^/    stderr: /'
    done
}

# The whole of `GAME --version`: process start, loading, the option parser, exit.
measure_version() {
    local i g start end
    for g in "${!games[@]}"; do : >"$tmp/version.$g"; done
    for i in $(seq 1 "$runs"); do
        for g in "${!games[@]}"; do
            start=$EPOCHREALTIME
            "${binaries[$g]}" --version >/dev/null
            end=$EPOCHREALTIME
            us_between "$start" "$end" | awk '{ printf "%.3f\n", $1 / 1000 }' >>"$tmp/version.$g"
        done
    done
    echo "--version"
    for g in "${!games[@]}"; do
        echo " ${games[$g]}"
        summary "whole run" "$tmp/version.$g"
        [ "$g" -eq 0 ] || paired "whole run" "$tmp/version.$g" "$tmp/version.0"
    done
}

measure_version
measure "SDL_AUDIODRIVER=disk" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/sound.raw"
measure "SDL_AUDIODRIVER=dummy" SDL_AUDIODRIVER=dummy
measure "SDL_AUDIODRIVER=none (no such driver)" SDL_AUDIODRIVER=none
measure "SDL_AUDIODRIVER=pulseaudio (no server)" SDL_AUDIODRIVER=pulseaudio
measure "default drivers (here: no card for ALSA)" SDL_AUDIODRIVER=
