# Two whole cycles title, play, game over, title, with the game's clock five times faster. A game
# left to itself ends with "Game over! Level: L  Score: N" after its frame-rate line; the game-over
# screen takes a click once 1.5 s have passed and goes back to the title (the next click starts a
# game), and left alone it goes back to the title by itself after 15 s.
# Usage: test_cycle.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
warp=5
e2e_init "$1" "$2" "$3"
e2e_start_x 800x600
# Sped-up time wants frames as fast as they come (at the display's 60 a second, a step would be a
# twelfth of a second of game time).
E2E_GAME_ARGS="--max-fps 0" e2e_start_game "$warp"
e2e_wait_full_screen 10

# score_fits_level LEVEL SCORE: with no shot fired the score is what the rows passed give; level n
# lasts 40 n rows, each worth n points, so a game lost at level L scored more than the levels below
# it give and at most what its own rows add to that.
score_fits_level() {
    awk -v level="$1" -v score="$2" 'BEGIN {
        below = 0; for (n = 1; n < level; n++) below += 40 * n * n
        exit !(level >= 1 && score >= below && score <= below + 40 * level * level) }'
}

# play_until_game_over N: a click on the title, then no input until the N-th game over.
play_until_game_over() {
    local n=$1 line level score
    e2e_click 50 50
    e2e_wait_hud 10
    e2e_wait_line "$E2E_GAME_OVER_LINE" 90 "$n"
    e2e_expect_lines "$E2E_FPS_LINE" "$n" "game over #$n"
    # the play screen is left (its line) before the game-over screen is entered (its line)
    [ "$(grep -E -x -- "$E2E_FPS_LINE|$E2E_GAME_OVER_LINE" "$E2E_OUT" | tail -n 2 | head -n 1 \
        | grep -c -E -x -- "$E2E_FPS_LINE")" = 1 ] || e2e_fail "the frame-rate line does not come before game over #$n"
    line=$(grep -E -x -- "$E2E_GAME_OVER_LINE" "$E2E_OUT" | tail -n 1)
    level=$(echo "$line" | sed -E 's/.*Level: ([0-9]+) .*/\1/')
    score=$(echo "$line" | sed -E 's/.*Score: ([0-9]+)$/\1/')
    score_fits_level "$level" "$score" || e2e_fail "'$line': no game without shots scores $score by level $level"
    e2e_pass "game #$n left to itself ends with '$line'"
}

play_until_game_over 1
seen=$(e2e_now_ms)
# Some 2.5 s into the game-over screen, past its 1.5 s and well before its 15 s: a click goes to the
# title, and the title does not start a game on the same click. The click comes first, before any
# capture, so that a busy machine still lands it inside the window.
sleep 0.5
e2e_click 50 50
late=$(( $(e2e_now_ms) - seen ))
if [ "$late" -le 2600 ]; then
    e2e_wait_frames 5 30
    e2e_expect_no_hud "a click on the game-over screen"
    e2e_expect_lines "$E2E_GAME_OVER_LINE" 1 "a click on the game-over screen"
    e2e_pass "a click on the game-over screen after 1.5 s leads to the title, not into a game"
else
    # 13 s of game time or more: the screen may have left by itself, so the click proves nothing.
    echo "note: the click came ${late} ms after game over, too late to tell the click from the 15 s rule"
fi

play_until_game_over 2
# The game-over screen drawn: its orange text, no score and shields lines.
e2e_wait_frames 5 30
e2e_expect_no_hud "the game-over screen"
e2e_expect_orange 100 "the game-over screen"
e2e_pass "the game-over screen shows its orange text and no HUD"
# Left alone for some 20 s of game time, the game-over screen has given way to the title: one
# click starts a game at once. The game's clock runs on however loaded the machine, so 4 s of it
# are 20 s of the game's; the frames after it show that the game has looked at its clock since.
over=$(e2e_now_ms)
until [ $(( $(e2e_now_ms) - over )) -ge 4000 ]; do sleep 0.1; done
e2e_wait_frames 5 30
e2e_click 50 50
e2e_wait_hud 10
e2e_pass "left alone, the game-over screen returns to the title by itself (a click then starts a game)"

e2e_key Q
e2e_wait_exit 10
e2e_expect_clean_exit "Q in the third game"
e2e_expect_lines "$E2E_FPS_LINE" 3 "Q in the third game"
e2e_pass "Q (shifted) ends the third game with its frame-rate line and status 0"
