# How fast the game draws. By default at the display's rate (Xvfb has no vertical sync and tells no
# refresh rate, so the game's own deadlines hold it to 60); --max-fps 30 caps play at about 30;
# --max-fps 0 draws play as fast as it can; the title never draws faster than the display, whatever
# the option. A frame's wait never holds input back: Esc right after a frame at --max-fps 1 ends the
# game as fast as Esc does at the display's rate, measured in the same run, not a second later. The
# bounds are loose: they tell a cap from none, not how fast this machine is.
# Usage: test_max_fps.sh GAME TIMEWARP_LIBRARY SWAP_COUNTER_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
swap_counter=${3:?the swap counter library}
[ -f "$swap_counter" ] || e2e_fail "no swap counter library at '$swap_counter'"
e2e_start_x 640x480
E2E_SWAP_LIB=$swap_counter

# start OPTION...: the game with the options, its swaps counted into $E2E_SWAPS (every tenth of a
# second, or at every swap with SWAP_EVERY_MS=0).
start() {
    rm -f "$E2E_SWAPS"
    env LD_PRELOAD="$swap_counter" VEKTREL_SWAP_LOG="$E2E_SWAPS" VEKTREL_SWAP_LOG_EVERY_MS="${SWAP_EVERY_MS:-100}" \
        "$E2E_GAME" "$@" >"$E2E_OUT" 2>"$E2E_ERR" &
    e2e_game_pid=$!
    e2e_game_status=""
    e2e_find_window
    e2e_wait_full_screen 10
}

# quit WHAT [AFTER_FRAME]: Esc (right after the game's next frame, with AFTER_FRAME) and a clean
# exit, its time left in QUIT_MS, the slowest so far in SLOWEST_QUIT_MS; the next game's window must
# not be mistaken for this one's, still being taken down.
SLOWEST_QUIT_MS=0
quit() {
    local what=$1 before after deadline
    e2e_focus
    [ -z "${2:-}" ] || e2e_wait_frames 1 30
    before=$(e2e_now_ms)
    xdotool key Escape || e2e_fail "xdotool key Escape failed"
    e2e_wait_exit 10
    after=$(e2e_now_ms)
    QUIT_MS=$((after - before))
    [ "$QUIT_MS" -le "$SLOWEST_QUIT_MS" ] || SLOWEST_QUIT_MS=$QUIT_MS
    e2e_expect_clean_exit "$what"
    deadline=$(e2e_deadline 10)
    while [ -n "$(xdotool search --name "^${E2E_WINDOW_NAME}\$" 2>/dev/null)" ]; do
        e2e_past "$deadline" && e2e_fail "the window outlived the game"
        sleep 0.1
    done
}

# play_rate OPTION...: plays two seconds, quits and leaves the frame rate printed in RATE.
play_rate() {
    start "$@"
    e2e_click 50 50
    e2e_wait_hud 10
    sleep 2
    quit "${*:-no option}, in play"
    e2e_expect_lines "$E2E_FPS_LINE" 1 "${*:-no option}"
    RATE=$(awk '{print $1}' "$E2E_OUT")
}

# title_rate OPTION...: the title for three seconds; RATE is the frames swapped a second.
title_rate() {
    start "$@"
    sleep 3
    quit "${*:-no option}, on the title"
    e2e_expect_lines "$E2E_FPS_LINE" 0 "${*:-no option}, on the title"
    [ -s "$e2e_tmp/swaps" ] || e2e_fail "${*:-no option}: the swap counter wrote nothing"
    RATE=$(awk '$4 > 0 { printf "%.1f", ($2 - 1) / $4 }' "$e2e_tmp/swaps")
    [ -n "$RATE" ] || e2e_fail "${*:-no option}: no frames counted: $(cat "$e2e_tmp/swaps")"
}

# above LIMIT: whether RATE is above it.
above() {
    awk -v rate="$RATE" -v limit="$1" 'BEGIN { exit !(rate > limit) }'
}

# option | where | lowest rate | highest rate
# (At the display's 60 a loaded machine may fall well short; above 34 is still more than the cap of
# 30 allows, which is what the lowest rate tells; and uncapped, above 70 is more than the display's
# 66 at most.)
while IFS='|' read -r option where lowest highest; do
    # shellcheck disable=SC2086
    if [ "$where" = play ]; then play_rate $option; else title_rate $option; fi
    above "$lowest" || e2e_fail "${option:-no option}, $where: only $RATE frames per second"
    above "$highest" && e2e_fail "${option:-no option}, $where: $RATE frames per second, over $highest"
    e2e_pass "${option:-no option}, $where: $RATE frames per second"
done <<'CASES'
|play|34|66
|title|34|66
--max-fps 30|play|5|33
--max-fps=0|play|70|100000
--max-fps 0|title|34|66
--max-fps 1000|title|34|66
CASES

# At one frame a second, a key still acts within the display frame it comes in, on the title and
# in play (the title and the game-over screen draw at the display's rate or slower). Esc comes just
# after a frame, when a key held until the next one would wait the better part of a second: against
# the slowest of the Esc above, on the same machine under the same load, that second shows.
usual=$SLOWEST_QUIT_MS
for where in title play; do
    SWAP_EVERY_MS=0 start --max-fps 1
    if [ "$where" = play ]; then
        e2e_click 50 50
        e2e_wait_hud 10
    fi
    quit "--max-fps 1, $where" after-frame
    [ "$QUIT_MS" -le $((usual + 600)) ] \
        || e2e_fail "--max-fps 1, $where: Esc took $QUIT_MS ms to end the game, against at most $usual ms at the display's rate"
    e2e_pass "--max-fps 1, $where: Esc ended the game in $QUIT_MS ms ($usual ms at most at the display's rate)"
done
