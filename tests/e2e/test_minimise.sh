# Hiding and showing the window: minimising with P under a window manager, and other windows
# covering the game. On the title P prints nothing and the title comes back. During play the game
# pauses when hidden (the frame-rate line) and the same game goes on when shown again; a window
# popping up over part of the game, or a full-screen toggle, leaves it playing instead of throwing
# the player back to the title remembered from the earlier minimise; covered and then minimised
# (two hide reports in a row) it still comes back to the game.
# Usage: test_minimise.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" "$3"
e2e_start_x 800x600
e2e_start_game
e2e_wait_full_screen 10
e2e_wait_frames 5 30

# restore: shown again as a taskbar or the icon would (the window manager turns a map request of an
# iconified window into a de-iconify).
restore() {
    xdotool windowmap "$e2e_window" || e2e_fail "xdotool windowmap failed"
    e2e_wait_wm_state Normal 10
}

# still_playing WHAT FPS_LINES: twenty frames later (the game draws none hidden or paused) the score
# and shields lines are still up and no more frame-rate lines than expected were printed.
still_playing() {
    e2e_wait_frames 20 30
    e2e_wait_hud 30
    e2e_expect_lines ".*" "$2" "$1"
}

e2e_key p
e2e_wait_wm_state Iconic 10
sleep 0.5
e2e_game_running || e2e_fail "the game ended when minimised on the title"
e2e_expect_lines ".*" 0 "P on the title"
e2e_pass "P on the title minimises the window and prints nothing"

restore
e2e_wait_orange 200 30 "the title shown again"
e2e_expect_no_hud "the title shown again"
e2e_pass "shown again, the title is back"

e2e_click 50 50
e2e_wait_hud 10
e2e_pass "a click then starts a game"

e2e_cover 200x150+20+300
still_playing "a window over part of the game" 0
e2e_uncover
still_playing "the covering window gone" 0
e2e_pass "a window popping up over part of the game and going away leaves the game playing"

e2e_key F1
e2e_wait_geometry 640 480 - - 10
still_playing "F1 during play" 0
e2e_pass "F1 during play keeps the game in a ${WIN_W}x${WIN_H} window"

e2e_key P
e2e_wait_wm_state Iconic 10
e2e_wait_line "$E2E_FPS_LINE" 10
e2e_expect_lines ".*" 1 "P during play"
e2e_pass "P during play minimises the window and prints '$(head -n 1 "$E2E_OUT")'"
restore
still_playing "the game shown again" 1
e2e_pass "shown again, the game goes on"

# Covered whole, the game pauses; minimised then, it is hidden a second time.
e2e_cover 800x600+0+0
e2e_wait_line "$E2E_FPS_LINE" 10 2
e2e_key p
e2e_wait_wm_state Iconic 10
e2e_uncover
restore
still_playing "shown again after being covered and minimised" 2
e2e_pass "covered, then minimised, then shown again, the game goes on"

e2e_key q
e2e_wait_exit 10
e2e_expect_clean_exit "q after restoring the game"
e2e_expect_lines "$E2E_FPS_LINE" 3 "q after restoring the game"
e2e_pass "q ends the resumed game with its own frame-rate line and status 0"
