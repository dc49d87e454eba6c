# The scores screen as a player reaches it, with the game's clock ten times faster: a game played to
# its end is kept; on the title S shows the table, Enter watches the game, ] twice plays it at 4x to
# its end and back to the scores, where its recording still proves its score; a click on its row
# watches it again and Esc comes back, Esc again goes to the title. Usage: test_scores_screen.sh GAME
# TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
sim=$(dirname "$1")/vektrel-sim
[ -x "$sim" ] || e2e_fail "no vektrel-sim beside the game at '$sim'"
table=$E2E_DATA/scores

# e2e_wait_shot NAME SECONDS WHAT TEST...: shots until the test (run on each) holds.
wait_shot() {
    local name=$1 timeout=$2 what=$3 deadline
    shift 3
    deadline=$(e2e_deadline "$timeout")
    until e2e_shot "$name" && "$@"; do
        e2e_past "$deadline" && e2e_fail "$what within ${timeout}s"
        sleep 0.1
    done
}

# The scores screen: its heading in orange at the top middle, its rows in sky blue below, no HUD.
scores_shown() {
    e2e_count_pixels orange 35 2 30 12 && [ "$E2E_COUNT" -ge 30 ] \
        && e2e_count_pixels sky 0 15 100 20 && [ "$E2E_COUNT" -ge 100 ] && ! e2e_hud_shown
}

# A replay: the HUD, and the mark in orange in the bottom-right corner.
replay_shown() {
    e2e_hud_shown && e2e_count_pixels orange 60 90 40 8 && [ "$E2E_COUNT" -ge 20 ]
}

# The title: no table below the top (the game-over screen shows one at the bottom, the scores
# screen from the top down), the best score at the left edge of the top line (the keys line under it
# alone gives about 60 pixels there, the best score some 500). Until the game is kept the game-over
# screen shows neither the table nor anything so far left: only its score and level, centred.
title_shown() {
    e2e_count_pixels sky 0 15 100 85 && [ "$E2E_COUNT" -lt 20 ] \
        && e2e_count_pixels sky 0 0 12 12 && [ "$E2E_COUNT" -ge 150 ]
}

e2e_start_x 800x600  # room for the 640 x 480 window and its frame
E2E_GAME_ARGS="--window" e2e_start_game 10
e2e_wait_geometry 640 480 - - 10
e2e_click 50 50
e2e_wait_hud 10
e2e_wait_line "$E2E_GAME_OVER_LINE" 90
score=$(grep -E -x -- "$E2E_GAME_OVER_LINE" "$E2E_OUT" | sed -E 's/.*Score: ([0-9]+)$/\1/')
wait_shot title 30 "no title after the game over" title_shown
e2e_pass "a game of $score points kept"

e2e_key s
wait_shot scores 30 "no scores screen after S" scores_shown
e2e_pass "S on the title shows the scores"

e2e_key Return
wait_shot replay 15 "no replay after Enter on the scores" replay_shown
e2e_key bracketright bracketright
wait_shot back 60 "the replay at 4x did not end back on the scores" scores_shown
e2e_pass "Enter watched the game, ] ] played it at 4x to its end and back to the scores"

recording=$E2E_DATA/recordings/$(grep -v -E '^(#|vektrel-scores|end$)' "$table" | cut -f 8)
verdict=$("$sim" --verify "$recording") || e2e_fail "the watched recording no longer proves its game: $verdict"
case "$verdict" in
    *": proves score $score, "*) ;;
    *) e2e_fail "the recording proves another game: $verdict" ;;
esac
e2e_pass "the watched recording still proves $score points ($verdict)"

# The first row stands a fifth of the way down the window; a click on it watches it again.
e2e_click 50 23
wait_shot replay-again 15 "no replay after a click on the row" replay_shown
e2e_key Escape
wait_shot back-again 15 "Esc in the replay did not lead back to the scores" scores_shown
e2e_key Escape
wait_shot title-again 15 "Esc on the scores did not lead to the title" title_shown
e2e_pass "a click on the row watched it again, Esc came back, Esc again to the title"
e2e_key q
e2e_wait_exit 10
e2e_expect_clean_exit "the scores and replays"
