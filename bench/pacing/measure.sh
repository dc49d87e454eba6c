#!/usr/bin/env bash
# How well play holds the display's rate: the game full screen on an Xvfb of the size given, told by
# a shim that the display refreshes HZ times a second, played for 10 s with no input; then the
# frame rate, the 99th percentile of the intervals between frames and the frames dropped (a refresh
# with no new frame: an interval of k periods, k >= 2 after rounding, drops k - 1), from the moments
# of the swaps (the swap counter's). LP_NUM_THREADS, when set, is passed on; without it the game
# chooses. Run it under taskset to give the game fewer cores.
# Usage: measure.sh BUILD_DIR WIDTHxHEIGHT HZ [GAME], e.g. measure.sh build 2560x1440 60
#        (GAME: another build's vektrel, with BUILD_DIR's shim and counter)
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: measure.sh BUILD_DIR WIDTHxHEIGHT HZ [GAME]}" && pwd)
size=${2:?usage: measure.sh BUILD_DIR WIDTHxHEIGHT HZ [GAME]}
hz=${3:?usage: measure.sh BUILD_DIR WIDTHxHEIGHT HZ [GAME]}
game=${4:-$build/vektrel}
shim=$build/bench/vektrel_refresh_shim.so
counter=$build/tests/e2e/vektrel_swap_counter.so
seconds=10
for library in "$shim" "$counter"; do
    [ -f "$library" ] || { echo "measure: no $library (a build with the tests and the benchmarks)" >&2; exit 1; }
done

source "$here/../../tests/e2e/lib.sh"
e2e_init "$game" ""
e2e_start_x "$size"
times=$e2e_tmp/times
threads=()
[ -n "${LP_NUM_THREADS:-}" ] && threads=(LP_NUM_THREADS="$LP_NUM_THREADS")
env -u LP_NUM_THREADS "${threads[@]}" LD_PRELOAD="$shim $counter" VEKTREL_REFRESH_HZ="$hz" VEKTREL_SWAP_TIMES="$times" \
    VEKTREL_SWAP_LOG="$e2e_tmp/swaps" SDL_AUDIODRIVER=dummy "$E2E_GAME" --no-keep >"$E2E_OUT" 2>"$E2E_ERR" &
e2e_game_pid=$!
e2e_find_window
e2e_wait_full_screen 30
e2e_click 50 50
e2e_wait_hud 30
started=$(e2e_now_ms)
# The play measured is the last ten seconds before Esc; the first second of play is left out.
until [ $(( $(e2e_now_ms) - started )) -ge $(( (seconds + 1) * 1000 )) ]; do sleep 0.2; done
# The rasterizer's threads, as Mesa named them: the count the game chose, or LP_NUM_THREADS's.
chooser="the game's choice"
[ -n "${LP_NUM_THREADS:-}" ] && chooser=LP_NUM_THREADS
rasterizers=$(grep -c '^llvmpipe' /proc/"$e2e_game_pid"/task/*/comm 2>/dev/null | awk -F: '{n += $2} END {print n + 0}')
e2e_key Escape
e2e_wait_exit 30
[ -s "$times" ] || e2e_fail "the swap counter wrote no swap times"
awk -v hz="$hz" -v seconds="$seconds" -v size="$size" -v threads="$rasterizers ($chooser)" \
    -v cores="$(nproc)" -v rate="$(head -n 1 "$E2E_OUT")" '
    { t[n++] = $1 }
    END {
        last = t[n - 1]
        for (first = n - 1; first > 0 && last - t[first - 1] <= seconds * 1e9; first--) {}
        period = 1e9 / hz
        frames = 0; dropped = 0
        for (i = first + 1; i < n; i++) {
            d = t[i] - t[i - 1]
            gap[frames++] = d
            k = int(d / period + 0.5)
            if (k >= 2) dropped += k - 1
        }
        span = (last - t[first]) / 1e9
        # 99th percentile by sorting a copy (insertion sort on a few thousand values is quick enough)
        for (i = 1; i < frames; i++) { v = gap[i]; j = i - 1; while (j >= 0 && gap[j] > v) { gap[j + 1] = gap[j]; j-- } gap[j + 1] = v }
        p99 = gap[int(0.99 * (frames - 1))]
        printf "pacing: %s at %s Hz, %s cores, threads %s: %.1f fps, p99 interval %.1f ms, %d dropped of %d refreshes in %.1f s (game says: %s)\n",
            size, hz, cores, threads, frames / span, p99 / 1e6, dropped, int(span * hz + 0.5), span, rate
    }' "$times"
