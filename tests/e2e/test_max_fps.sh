# --max-fps N caps the frame rate: with 30 the play screen's frame-rate line reads about 30 or less;
# with no cap (no option, or 0) the game draws well above that. The bounds are loose: they tell a
# cap from none, not how fast this machine is. Usage: test_max_fps.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
e2e_start_x 640x480

# play_rate OPTION...: starts the game with the options, plays two seconds, quits with Esc and
# leaves the frame rate it printed in RATE.
play_rate() {
    env LP_NUM_THREADS=2 "$E2E_GAME" "$@" >"$E2E_OUT" 2>"$E2E_ERR" &
    e2e_game_pid=$!
    e2e_game_status=""
    e2e_find_window
    e2e_wait_full_screen 10
    e2e_click 50 50
    e2e_wait_hud 10
    sleep 2
    e2e_key Escape
    e2e_wait_exit 10
    e2e_expect_clean_exit "${*:-no option}"
    e2e_expect_lines "$E2E_FPS_LINE" 1 "${*:-no option}"
    RATE=$(awk '{print $1}' "$E2E_OUT")
    # The next game's window must not be mistaken for this one's, still being taken down.
    local deadline
    deadline=$(e2e_deadline 10)
    while [ -n "$(xdotool search --name "^${E2E_WINDOW_NAME}\$" 2>/dev/null)" ]; do
        e2e_past "$deadline" && e2e_fail "the window outlived the game"
        sleep 0.1
    done
}

# above LIMIT: whether RATE is above it.
above() {
    awk -v rate="$RATE" -v limit="$1" 'BEGIN { exit !(rate > limit) }'
}

play_rate --max-fps 30
above 33 && e2e_fail "--max-fps 30 drew $RATE frames per second"
above 5 || e2e_fail "--max-fps 30 drew only $RATE frames per second"
e2e_pass "--max-fps 30 draws $RATE frames per second"

for option in "" "--max-fps=0"; do
    play_rate $option
    above 45 || e2e_fail "${option:-no option}: $RATE frames per second, as if capped"
    e2e_pass "${option:-no option}: uncapped, $RATE frames per second"
done
