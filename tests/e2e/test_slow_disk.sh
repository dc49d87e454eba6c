# Keeping a game on a slow disk never holds a frame or the way out. With every fsync 250 ms late, no
# frame interval around game over is longer than 100 ms, the game-over screen comes at once and shows
# the standing once the game is kept, and the game is in the table. With the recording's writes stalled
# for 30 s, the close button in play and Esc on the game-over screen each end the program within 1 s
# of the slowest ordinary way out of the same run (the same keys with nothing stalled: on a loaded
# machine a process's end alone can take a second), one line saying the recording is cut short. The
# game's clock runs ten times faster where a game is played to its end; the frame times and the ways
# out are measured on the wall clock.
# Usage: test_slow_disk.sh GAME TIMEWARP_LIBRARY SLOW_DISK_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
slow_disk=${3:?the slow disk library}
[ -f "$slow_disk" ] || e2e_fail "no slow disk library at '$slow_disk'"
table=$E2E_DATA/scores
swaps=$e2e_tmp/swap-times
longest_frame_ms=100
way_out_ms=1000  # the most a stalled disk may add to an ordinary way out
ordinary_ms=0    # the slowest ordinary way out so far

# start WARP NAME=VALUE...: the game in its window on the slow disk, the settings given, its clock
# WARP times faster (1: real time).
start() {
    local warp=$1
    shift
    env LP_NUM_THREADS=2 LD_PRELOAD="$E2E_TIMEWARP_LIB:$slow_disk" VEKTREL_TIMEWARP="$warp" "$@" \
        "$E2E_GAME" --window >"$E2E_OUT" 2>"$E2E_ERR" &
    e2e_game_pid=$!
    e2e_game_status=""
    e2e_find_window
}

# way_out NAME KEY [ordinary]: the key pressed, the game ends with status 0; leaves its time in
# out_ms. An ordinary way out sets the baseline. Any other sets out_late when it took longer than
# way_out_ms past the baseline: a loaded machine can hold any one exit that long, so the caller
# tries again before it calls the way out slow (a game that waits for the disk is slow every time).
way_out() {
    local started elapsed
    started=$(e2e_now_ms)
    e2e_key "$2"
    e2e_wait_exit 10
    elapsed=$(( $(e2e_now_ms) - started ))
    [ "$e2e_game_status" -eq 0 ] || e2e_fail "$1: exit status $e2e_game_status"
    out_late=""
    if [ "${3:-}" = ordinary ]; then
        [ "$elapsed" -le "$ordinary_ms" ] || ordinary_ms=$elapsed
    elif [ "$elapsed" -gt $((ordinary_ms + way_out_ms)) ]; then
        out_late="$1: the game took $elapsed ms to end, against $ordinary_ms ms for an ordinary way out"
    fi
    out_ms=$elapsed
}

play_to_game_over() {  # clicks the title, waits for the game-over line; leaves its wall-clock time
    e2e_click 50 50
    e2e_wait_hud 10
    e2e_wait_line "$E2E_GAME_OVER_LINE" 120
    game_over_ms=$(e2e_now_ms)
}

e2e_start_x 800x600

# ---- every fsync 250 ms late: the frames go on around game over
rm -f "$swaps"
start 10 VEKTREL_FSYNC_DELAY_MS=250 VEKTREL_SWAP_TIMES="$swaps"
play_to_game_over
# The standing comes once the keeper has flushed the recording and the table (five flushes).
deadline=$(e2e_deadline 20)
until grep -q -P "\t$(basename "$(ls "$E2E_DATA"/recordings/ | head -n 1)")$" "$table" 2>/dev/null; do
    e2e_past "$deadline" && e2e_fail "the game was not kept within 20 s"
    sleep 0.1
done
kept_ms=$(e2e_now_ms)
deadline=$(e2e_deadline 10)
while e2e_shot kept && e2e_count_pixels sky 0 0 100 22 && [ "$E2E_COUNT" -lt 20 ]; do
    e2e_past "$deadline" && e2e_fail "the game-over screen shows no standing once the game is kept"
done
# Every swap from a second and a half before the game-over line was seen (the end of play) to a second after
# the game was kept.
gaps=$(awk -v from=$((game_over_ms - 1500)) -v to=$((kept_ms + 1000)) \
    '$1 >= from && $1 <= to { if (n++ && $1 - last > worst) worst = $1 - last; last = $1 } END { print n + 0, worst + 0 }' "$swaps")
frames=${gaps% *}
worst=${gaps#* }
[ "$frames" -ge 20 ] || e2e_fail "only $frames frames around game over"
[ "$worst" -le "$longest_frame_ms" ] || e2e_fail "a frame took $worst ms around game over"
e2e_pass "fsyncs 250 ms late: $frames frames around game over, the longest interval $worst ms; kept $(( kept_ms - game_over_ms )) ms after the game-over line"
way_out "Esc with the keeping done" Escape ordinary

# ---- the same close button in play with nothing stalled, for the baseline
start 1
e2e_click 50 50
e2e_wait_hud 10
way_out "the close button in play" F12 ordinary

# ---- the recording's writes stalled for 30 s: the close button in play, then Esc on the game-over
# screen with the stall across the game's end; each tried up to three times, each try a game of its own
stalled_close() {
    start 1 VEKTREL_STALL_RECORDING_MS=30000
    e2e_click 50 50
    e2e_wait_hud 10
    way_out "the close button with the writer stalled" F12
    grep -q "is cut short: the disk did not take its last lines" "$E2E_ERR" \
        || e2e_fail "no line says the recording is cut short: $(cat "$E2E_ERR")"
}
stalled_escape() {
    start 10 VEKTREL_STALL_RECORDING_MS=30000
    play_to_game_over
    way_out "Esc on the game-over screen with the writer stalled" Escape
    grep -q "leaving before the disk took the end of the recording .*: it is cut short there" "$E2E_ERR" \
        || e2e_fail "no line says the recording is cut short: $(cat "$E2E_ERR")"
}
for way in close escape; do
    tries=""
    for try in 1 2 3; do
        "stalled_$way"
        tries="$tries${tries:+, }$out_ms"
        [ -n "$out_late" ] || break
        [ "$try" -lt 3 ] || e2e_fail "$out_late (tries: $tries ms)"
    done
    case $way in
        close) what="the close button in play" ;;
        escape) what="Esc on the game-over screen" ;;
    esac
    e2e_pass "$what with the writer stalled ends the game in $tries ms ($ordinary_ms ms at most with nothing stalled), and says the recording is cut short"
done
