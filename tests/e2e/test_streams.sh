# Standard streams that cannot take the game's lines: started with standard output closed (and with
# all three standard descriptors closed), or writing to a pipe whose reader has gone away, the game
# plays, and Esc during play, which writes the frame-rate line, still ends it with status 0.
# Usage: test_streams.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" "$3"
e2e_start_x 800x600
# Each game's frames counted, as e2e_start_game counts them.
counted=(LD_PRELOAD="$E2E_SWAP_LIB" VEKTREL_SWAP_LOG="$E2E_SWAPS" VEKTREL_SWAP_LOG_EVERY_MS=0)

# play_and_quit WHAT: a game started, played a moment so the frame rate is measured, then Esc.
play_and_quit() {
    local what=$1
    e2e_game_status=""
    e2e_find_window
    e2e_wait_full_screen 10
    e2e_click 50 50
    e2e_wait_hud 10
    e2e_wait_frames 30 30
    e2e_game_running || e2e_fail "$what: the game ended during play"
    e2e_key Escape
    e2e_wait_exit 10
    [ "$e2e_game_status" = 0 ] || e2e_fail "$what: exit status $e2e_game_status, expected 0"
    e2e_pass "$what: played, and Esc ended the game with status 0"
    # The next game's window must not be mistaken for this one's, still being taken down.
    local deadline
    deadline=$(e2e_deadline 10)
    while [ -n "$(xdotool search --name "^${E2E_WINDOW_NAME}\$" 2>/dev/null)" ]; do
        e2e_past "$deadline" && e2e_fail "$what: the window outlived the game"
        sleep 0.1
    done
}

# Standard output closed: the X connection must not take descriptor 1.
rm -f "$E2E_SWAPS"
env LP_NUM_THREADS=2 "${counted[@]}" "$E2E_GAME" >&- 2>"$E2E_ERR" &
e2e_game_pid=$!
play_and_quit "standard output closed"
! grep -q 'OpenGL Error in' "$E2E_ERR" || e2e_fail "standard output closed: OpenGL errors were reported"

rm -f "$E2E_SWAPS"
env LP_NUM_THREADS=2 "${counted[@]}" "$E2E_GAME" <&- >&- 2>&- &
e2e_game_pid=$!
play_and_quit "standard input, output and error closed"

# A reader that takes nothing and goes: every line the game writes then fails with EPIPE.
mkfifo "$e2e_tmp/out"
head -c0 <"$e2e_tmp/out" &
reader_pid=$!
rm -f "$E2E_SWAPS"
env LP_NUM_THREADS=2 "${counted[@]}" "$E2E_GAME" >"$e2e_tmp/out" 2>"$E2E_ERR" &
e2e_game_pid=$!
wait "$reader_pid"
play_and_quit "the reader of standard output gone"
