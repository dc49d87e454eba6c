# From the title into play and out: the title shows no white in the top corners; a click starts a
# game whose white score and shields lines stand in the top-left and top-right corners; Esc during
# play prints the frame-rate line once and ends the process with status 0.
# Usage: test_play.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" "$3"
e2e_start_x 800x600
e2e_start_game
e2e_wait_full_screen 10

# The crawl's first line is up at once; its demo starts only after some 13 s, well after this.
e2e_wait_orange 200 30 "the title"
e2e_expect_no_hud "the title"
e2e_pass "the title shows orange text and nothing white in the top corners"
e2e_expect_lines ".*" 0 "the title"

e2e_click 50 50
e2e_wait_hud 10
e2e_pass "a click on the title starts a game with the score and shields lines in white"

# Play on for a moment so that the frame rate has time to be measured.
e2e_wait_frames 30 30
e2e_game_running || e2e_fail "the game ended during play"
e2e_expect_lines ".*" 0 "play"
e2e_key Escape
e2e_wait_exit 10
e2e_expect_clean_exit "Esc during play"
e2e_expect_lines "$E2E_FPS_LINE" 1 "Esc during play"
e2e_pass "Esc during play prints '$(head -n 1 "$E2E_OUT")' once and ends with status 0"
