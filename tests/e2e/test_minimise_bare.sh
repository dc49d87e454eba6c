# P with no window manager, where nobody acts on the request to minimise and the window stays up: the
# game pauses at once all the same (the frame-rate line comes at once, the picture stands still, and
# in sped-up time no game ends while it is paused), and the next key brings the player back to the
# same game, drawn again, which then goes on to its end. On the title P pauses it too and a click
# brings the title back rather than starting a game.
# Usage: test_minimise_bare.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" "$3"
e2e_start_bare_x 800x600
# 20 times faster: a level-1 game left to itself ends within some 75 s of game time, 4 s here.
# Sped-up time wants frames as fast as they come (at the display's 60 a second, a step would be a
# third of a second of game time).
E2E_GAME_ARGS="--max-fps 0" e2e_start_game 20
# Full screen with no window manager: the game moves and sizes the window over the screen itself.
e2e_wait_full_screen 10
e2e_wait_frames 5 30

e2e_click 50 50
e2e_wait_hud 10
e2e_key p
e2e_wait_line "$E2E_FPS_LINE" 1
e2e_pass "P during play prints '$(head -n 1 "$E2E_OUT")' at once"

e2e_shot frozen1
sleep 6  # two minutes of game time
e2e_shot frozen2
cmp -s "$e2e_tmp/frozen1.ppm" "$e2e_tmp/frozen2.ppm" || e2e_fail "the picture changed after P"
e2e_game_running || e2e_fail "the game ended after P"
e2e_expect_lines ".*" 1 "two minutes of game time after P"
e2e_pass "after P the picture stands still and the game does not go on unseen"

e2e_key x
e2e_wait_hud 5
e2e_pass "a key brings the game back with the score and shields lines drawn"
e2e_wait_line "$E2E_GAME_OVER_LINE" 30
e2e_expect_lines "$E2E_FPS_LINE" 2 "the game brought back and played to its end"
e2e_pass "the game brought back goes on to its end: '$(grep -E -x -- "$E2E_GAME_OVER_LINE" "$E2E_OUT")'"

# The game-over screen returns to the title after 15 s of game time.
deadline=$(e2e_deadline 10)
until e2e_shot title && e2e_count_pixels orange 0 0 100 100 && [ "$E2E_COUNT" -ge 200 ] && e2e_hud_pixels \
    && [ "$E2E_HUD" = "0 0" ]; do
    e2e_past "$deadline" && e2e_fail "the title did not come back after the game"
    sleep 0.25
done
e2e_wait_frames 10 30
# P pauses at once, in its key's handler, and the X server hands the click over after the key.
e2e_key p
e2e_click 50 50
# The sped-up crawl has moments with little text up; a slow machine may catch one, so look a while.
deadline=$(e2e_deadline 5)
until e2e_shot title-again && e2e_count_pixels orange 0 0 100 100 && [ "$E2E_COUNT" -ge 200 ]; do
    e2e_past "$deadline" && e2e_fail "a click after P on the title: $E2E_COUNT pixels of orange text, expected 200 or more"
    sleep 0.2
done
e2e_expect_no_hud "a click after P on the title"
e2e_expect_lines "$E2E_FPS_LINE" 2 "a click after P on the title"
e2e_pass "after P on the title a click brings the title back"

e2e_key q
e2e_wait_exit 10
e2e_expect_clean_exit "q on the title"
e2e_pass "q ends the game with status 0"
