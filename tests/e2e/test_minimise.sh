# Minimising with P under a window manager, and coming back. On the title it prints nothing and the
# title comes back; a game started after that survives a full-screen toggle (which the window system
# reports as the window shown again) without being thrown back to the title; P during play prints
# the frame-rate line, and the same game goes on once the window is shown again.
# Usage: test_minimise.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
e2e_start_x 800x600
e2e_start_game
e2e_wait_geometry 800 600 0 0 10
sleep 0.5

# restore: shown again as a taskbar or the icon would (the window manager turns a map request of an
# iconified window into a de-iconify).
restore() {
    xdotool windowmap "$e2e_window" || e2e_fail "xdotool windowmap failed"
    e2e_wait_wm_state Normal 10
}

e2e_key p
e2e_wait_wm_state Iconic 10
sleep 0.5
e2e_game_running || e2e_fail "the game ended when minimised on the title"
e2e_expect_lines ".*" 0 "P on the title"
e2e_pass "P on the title minimises the window and prints nothing"

restore
sleep 0.5
e2e_expect_no_hud "the title shown again"
e2e_expect_orange 200 "the title shown again"
e2e_pass "shown again, the title is back"

e2e_click 50 50
e2e_wait_hud 10
e2e_pass "a click then starts a game"

e2e_key F1
e2e_wait_geometry 640 480 - - 10
sleep 1
e2e_wait_hud 5
e2e_expect_lines ".*" 0 "F1 during play"
e2e_pass "F1 during play keeps the game in a ${WIN_W}x${WIN_H} window"

e2e_key P
e2e_wait_wm_state Iconic 10
e2e_wait_line "$E2E_FPS_LINE" 10
e2e_expect_lines ".*" 1 "P during play"
e2e_pass "P during play minimises the window and prints '$(head -n 1 "$E2E_OUT")'"

restore
e2e_wait_hud 10
sleep 1
e2e_wait_hud 5
e2e_pass "shown again, the game goes on"

e2e_key q
e2e_wait_exit 10
e2e_expect_clean_exit "q after restoring the game"
e2e_expect_lines "$E2E_FPS_LINE" 2 "q after restoring the game"
e2e_pass "q ends the resumed game with its own frame-rate line and status 0"
