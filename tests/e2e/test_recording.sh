# A player's game is recorded and its recording proves its score: a game played under the sped-up
# clock to its end, through F1, F4, a pause, P, mouse aims, presses and the wrap of the millisecond
# clock, leaves a recording that vektrel-sim --verify accepts, and that fails with status 3 once one
# byte of a dt or of an aim is changed. Watching it with --replay plays it with the HUD, keeps
# nothing, says once that the window's shape is not the recorded one, and Esc leaves it for the
# title. Usage: test_recording.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" "$3"
sim=$(dirname "$1")/vektrel-sim
[ -x "$sim" ] || e2e_fail "no vektrel-sim beside the game at '$sim'"
data=$XDG_DATA_HOME/vektrel

# A screen of another shape than the 640 x 480 window, so that full screen is another aspect.
e2e_start_x 1000x600
# The millisecond count wraps 24 warped seconds (6 real ones) after the game's first reading: after
# the game has started, before it ends (a game lasts half a minute or more).
export VEKTREL_TIMEWARP_WRAP_IN=24
started=$(e2e_now_ms)
E2E_GAME_ARGS="--window" e2e_start_game 4
e2e_wait_geometry 640 480 - - 10
e2e_click 30 30
e2e_wait_hud 10
[ $(($(e2e_now_ms) - started)) -lt 6000 ] || e2e_fail "play started after the clock's wrap: no wrap in the game"
for spot in "20 20" "80 30" "50 70" "10 90"; do
    e2e_press $spot
    e2e_release
    e2e_wait_frames 6 30
done
e2e_key F1
e2e_wait_full_screen 10
e2e_press 70 40
e2e_release
e2e_key F4
e2e_wait_geometry 640 480 - - 10
e2e_key space
e2e_wait_paused 30 "space in the recorded game"
e2e_key space
e2e_key p
e2e_wait_wm_state Iconic 10
xdotool windowmap "$e2e_window" || e2e_fail "xdotool windowmap failed"
e2e_wait_wm_state Normal 10
e2e_press 40 60
e2e_release
e2e_pass "a game played through F1, F4, a pause and P"

e2e_wait_line "$E2E_GAME_OVER_LINE" 60
[ $(($(e2e_now_ms) - started)) -gt 6000 ] || e2e_fail "the game ended before the clock's wrap"
score=$(grep -E -x "$E2E_GAME_OVER_LINE" "$E2E_OUT" | head -n 1 | sed 's/.*Score: //')
e2e_key Escape
e2e_wait_exit 10
e2e_expect_clean_exit "Esc on the game-over screen"
shopt -s nullglob
recordings=("$data"/recordings/game-*.vrec)
[ "${#recordings[@]}" -eq 1 ] || e2e_fail "${#recordings[@]} recordings in $data/recordings, expected 1"
recording=${recordings[0]}
# The first game is the table's first entry, and the last game kept.
cmp -s "$recording" "$data/last.vrec" || e2e_fail "last.vrec is not the game's recording"
[ "$(grep -v -E '^(#|vektrel-scores|end$)' "$data/scores" | cut -f 8)" = "$(basename "$recording")" ] \
    || e2e_fail "the table's entry does not name the recording"
[ "$(stat -c %a "$data")" = 700 ] || e2e_fail "$data has mode $(stat -c %a "$data"), expected 700"
for line in "window 1000 600" "window 640 480" "fire"; do
    grep -q -x "$line" "$recording" || e2e_fail "the recording has no line '$line'"
done
grep -q -E '^(p|m) ' "$recording" || e2e_fail "the recording has no aim at a pixel"
verdict=$("$sim" --verify "$recording" 2>&1)
status=$?
[ "$status" -eq 0 ] || e2e_fail "vektrel-sim --verify gave status $status: $verdict"
case $verdict in
*"proves score $score,"*) ;;
*) e2e_fail "the verdict '$verdict' does not prove the score $score the game printed" ;;
esac
e2e_pass "the recording proves the game's score $score: $verdict"

# One byte of the first stored step length, then of an aim.
altered=$e2e_tmp/altered.vrec
sed '0,/^dt \([0-9]*\) 0\.0/s//dt \1 0.1/' "$recording" >"$altered"
cmp -s "$altered" "$recording" && e2e_fail "no dt line to alter"
"$sim" --verify "$altered" >/dev/null 2>&1
status=$?
[ "$status" -eq 3 ] || e2e_fail "a changed dt gave status $status, expected 3"
sed '0,/^m \([0-9-]\)/s//m 9\1/' "$recording" >"$altered"
cmp -s "$altered" "$recording" && e2e_fail "no aim line to alter"
"$sim" --verify "$altered" >/dev/null 2>&1
status=$?
[ "$status" -eq 3 ] || e2e_fail "a changed aim gave status $status, expected 3"
e2e_pass "one byte of a dt or of an aim changed makes --verify fail with status 3"

# The replay: the HUD comes, nothing is kept, one line says the full-screen part is of another
# shape than the window; Esc leaves it for the title, and Esc there ends the game.
before=$(cd "$data" && ls -la)
: >"$E2E_OUT"
: >"$E2E_ERR"
E2E_GAME_ARGS="--window --replay $recording" e2e_start_game 4
e2e_wait_geometry 640 480 - - 10
e2e_wait_hud 10
e2e_pass "--replay shows the recorded game with its HUD"
deadline=$(e2e_deadline 30)
until grep -q "the recording's 1000x600" "$E2E_ERR"; do
    e2e_past "$deadline" && e2e_fail "no line about the window's shape on stderr: $(cat "$E2E_ERR")"
    sleep 0.2
done
e2e_key Escape
e2e_wait_no_hud 30 "the title after leaving the replay"
e2e_game_running || e2e_fail "Esc during a replay ended the game"
e2e_key Escape
e2e_wait_exit 10
e2e_expect_clean_exit "Esc on the title after a replay"
[ "$(grep -c "the recording's" "$E2E_ERR")" -eq 1 ] || e2e_fail "the shape line came more than once"
[ "$(cd "$data" && ls -la)" = "$before" ] || e2e_fail "watching a replay changed $data"
e2e_expect_lines "$E2E_GAME_OVER_LINE" 0 "a replay"
e2e_pass "a replay keeps nothing, says the shape once, and Esc leaves it for the title"
