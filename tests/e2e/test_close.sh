# Closing the window through the window manager (its WM_DELETE_WINDOW request, as a close button
# sends) during play leaves the play screen as Esc does: the frame-rate line once, then status 0.
# Usage: test_close.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" "$3"
e2e_start_x 800x600
e2e_start_game
e2e_wait_full_screen 10

e2e_click 50 50
e2e_wait_hud 10
e2e_wait_frames 30 30
xprop -id "$e2e_window" WM_PROTOCOLS | grep -q WM_DELETE_WINDOW \
    || e2e_fail "the window does not take the window manager's close request"

# F12 is bound to the window manager's close (f.delete) in the test configuration.
e2e_key F12
e2e_wait_exit 10
e2e_expect_clean_exit "closing the window during play"
e2e_expect_lines "$E2E_FPS_LINE" 1 "closing the window during play"
e2e_pass "closing the window during play prints '$(head -n 1 "$E2E_OUT")' once and ends with status 0"
