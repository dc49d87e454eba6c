# The window: its title, full screen at start, F1 and F4 between a 640 x 480 window and full screen,
# other special keys ignored, and Esc on the title ending the process cleanly without a frame-rate
# line (no play time was measured). Usage: test_window.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" "$3"
e2e_start_x 800x600
e2e_start_game

name=$(xprop -id "$e2e_window" WM_NAME | sed -n 's/^WM_NAME([A-Z_]*) = "\(.*\)"$/\1/p')
[ "$name" = "Vektrel by Quenmarr" ] || e2e_fail "window title is '$name'"
e2e_pass "the window is titled '$name'"

e2e_wait_full_screen 10
e2e_pass "it starts full screen (${WIN_W}x${WIN_H} at $WIN_X,$WIN_Y)"

# Neighbouring special keys do nothing: the window stays full screen.
e2e_key F2 F3 F5 Left Up
e2e_wait_frames 30 30
e2e_geometry
[ "$WIN_W" = "$E2E_SCREEN_W" ] && [ "$WIN_H" = "$E2E_SCREEN_H" ] \
    || e2e_fail "F2, F3, F5 or an arrow key changed the window to ${WIN_W}x${WIN_H}"
e2e_game_running || e2e_fail "the game ended on F2, F3, F5 or an arrow key"
e2e_pass "F2, F3, F5 and the arrows change nothing"

# Each toggle key twice: to the saved 640 x 480 window, and back to the whole screen.
for key in F1 F4; do
    e2e_key "$key"
    e2e_wait_geometry 640 480 - - 10
    e2e_pass "$key leaves full screen for a ${WIN_W}x${WIN_H} window"
    e2e_key "$key"
    e2e_wait_full_screen 10
    e2e_pass "$key again gives full screen (${WIN_W}x${WIN_H})"
done

e2e_key Escape
e2e_wait_exit 10
e2e_expect_clean_exit "Esc on the title"
e2e_expect_lines "$E2E_FPS_LINE" 0 "Esc on the title"
e2e_pass "Esc on the title ends the game with status 0 and prints no frame rate"
