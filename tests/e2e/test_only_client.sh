# The game as an X server's only client, as a kiosk started with xinit or a job's own server runs it:
# the server resets whenever its last client leaves, and a connection made while it does is refused.
# Started again and again on one such server, the game comes up with its title every time.
# Nothing else talks to the server until the game has shown a frame (the swap counter's log), so
# that the game is the only client while it connects.
# Usage: test_only_client.sh GAME TIMEWARP_LIBRARY SWAP_COUNTER_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" "$3"
e2e_start_bare_x 640x480 resets
# Every start has the same chance to meet a reset; a third of them did when a probe's connection
# closed before the game's own opened, so fifteen starts tell that apart (E2E_STARTS gives another count).
starts=${E2E_STARTS:-15}
for start in $(seq 1 "$starts"); do
    E2E_GAME_ARGS="--window --no-keep --mute"
    rm -f "$E2E_SWAPS"
    # shellcheck disable=SC2086
    env LP_NUM_THREADS=2 LD_PRELOAD="$E2E_SWAP_LIB" VEKTREL_SWAP_LOG="$E2E_SWAPS" VEKTREL_SWAP_LOG_EVERY_MS=0 \
        "$E2E_GAME" $E2E_GAME_ARGS >"$E2E_OUT" 2>"$E2E_ERR" &
    e2e_game_pid=$!
    deadline=$(e2e_deadline 30)
    until [ "$(e2e_frames)" -ge 1 ]; do
        e2e_game_running || { wait "$e2e_game_pid"; e2e_fail "start $start of $starts: the game ended with status $? before its first frame: $(head -c 300 "$E2E_ERR")"; }
        e2e_past "$deadline" && e2e_fail "start $start of $starts: no frame within 30 s"
        sleep 0.05
    done
    e2e_find_window
    e2e_wait_orange 200 30 "start $start of $starts: the title"
    e2e_key Escape
    e2e_wait_exit 15
    e2e_expect_clean_exit "start $start of $starts"
done
e2e_pass "$starts starts as the server's only client each showed the title and ended with status 0"
