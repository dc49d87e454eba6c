# What the game keeps, with its clock ten times faster: a game left to itself writes its entry in the
# score table at game over, under the player's login name made safe; the game-over screen and then the
# title show the table; --scores prints it with no display; the settings file applies and names its
# bad line; --no-keep keeps nothing; a data folder that cannot be made is said once and play goes on.
# Usage: test_scores.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
warp=10
e2e_init "$1" "$2" "$3"
game=$1
table=$E2E_DATA/scores

# ---- --scores with no display, nothing kept yet
out=$(env -u DISPLAY "$game" --scores 2>"$e2e_tmp/scores.err") || e2e_fail "--scores with no display failed: $(cat "$e2e_tmp/scores.err")"
[ "$out" = "Scores kept in $table
No games in the table yet." ] || e2e_fail "--scores on an empty home printed: $out"
[ ! -e "$E2E_DATA" ] || e2e_fail "--scores made the data folder"
e2e_pass "--scores needs no display and writes nothing"

# ---- a game to its end, with a settings file and a login name that is not UTF-8
mkdir -p "$XDG_CONFIG_HOME/vektrel"
printf '# kept between runs\nwindow\nmax-fps = 5000\n\nmute\n' >"$XDG_CONFIG_HOME/vektrel/vektrel.conf"
export LOGNAME=$'\xffbob\tx'
e2e_start_x 800x600
e2e_start_game "$warp"
e2e_wait_geometry 640 480 - - 10
grep -q -x "vektrel: $XDG_CONFIG_HOME/vektrel/vektrel.conf:3: invalid frame cap '5000' for '--max-fps' (a whole number from 0 to 1000)" "$E2E_ERR" \
    || e2e_fail "no line naming the settings file's bad line 3"
e2e_pass "the settings file's 'window' applies and its bad line is named with its number"

e2e_click 50 50
e2e_wait_hud 10
e2e_wait_line "$E2E_GAME_OVER_LINE" 90
score=$(grep -E -x -- "$E2E_GAME_OVER_LINE" "$E2E_OUT" | sed -E 's/.*Score: ([0-9]+)$/\1/')
deadline=$(e2e_deadline 30)
until e2e_shot game-over && e2e_count_pixels sky 0 0 100 22 && top=$E2E_COUNT \
    && e2e_count_pixels sky 0 60 100 40 && bottom=$E2E_COUNT && [ "$top" -ge 20 ] && [ "$bottom" -ge 20 ]; do
    e2e_past "$deadline" \
        && e2e_fail "the game-over screen shows no standing or no table (sky-blue pixels top/bottom: $top/$bottom)"
    sleep 0.1
done
e2e_expect_orange 100 "the game-over screen beside its table"
e2e_pass "the game-over screen shows where the game stands and the table"

[ "$(head -n 1 "$table")" = "vektrel-scores 1" ] || e2e_fail "the table does not start with its name and version"
entry=$(grep -v -E '^(#|vektrel-scores|end$)' "$table")
[ "$(echo "$entry" | wc -l)" = 1 ] || e2e_fail "not one entry in the table: $entry"
[ "$(echo "$entry" | cut -f 1)" = "$score" ] || e2e_fail "the entry's score is not $score: $entry"
[ "$(echo "$entry" | cut -f 5)" = 640x480 ] || e2e_fail "the entry's window is not 640x480: $entry"
[ "$(echo "$entry" | cut -f 6)" = $'\xef\xbf\xbdbob_x' ] || e2e_fail "the entry's name is not the safe form of the login name: $entry"
[ "$(stat -c %a "$E2E_DATA")" = 700 ] || e2e_fail "the data folder's mode is $(stat -c %a "$E2E_DATA")"
e2e_pass "the game's end wrote its entry ($score points) in a private folder"

# Back on the title (the game-over screen's table gone from the bottom), the best score stands in its
# top-left corner. The game-over screen leaves by itself after 15 s of game time (1.5 s here): a
# click to leave it sooner could come too late on a loaded machine and start another game.
deadline=$(e2e_deadline 30)
until e2e_shot title && e2e_count_pixels sky 0 60 100 40 && [ "$E2E_COUNT" -lt 20 ] \
    && e2e_count_pixels sky 0 0 40 12 && [ "$E2E_COUNT" -ge 20 ]; do
    e2e_past "$deadline" && e2e_fail "the title shows no best score (sky-blue pixels: $E2E_COUNT)"
    sleep 0.1
done
e2e_pass "the title shows the best score"
e2e_key Q
e2e_wait_exit 10
e2e_expect_clean_exit "a game kept"

out=$(env -u DISPLAY "$game" --scores 2>"$e2e_tmp/scores.err") || e2e_fail "--scores failed: $(cat "$e2e_tmp/scores.err")"
echo "$out" | grep -q -E "^ +1 +$score +[0-9]+ +[0-9]+  [0-9T:Z-]{20}  640x480 .* proven$" \
    || e2e_fail "--scores does not show the entry as proven by its recording: $out"
e2e_pass "--scores prints the entry, proven by its recording"

# A hand-edited score is shown, as unproven.
cp "$table" "$e2e_tmp/table.kept"
awk -F '\t' -v OFS='\t' '$1 ~ /^[0-9]+$/ { $1 = $1 + 1000 } { print }' "$e2e_tmp/table.kept" >"$table"
out=$(env -u DISPLAY "$game" --scores 2>"$e2e_tmp/scores.err") || e2e_fail "--scores failed: $(cat "$e2e_tmp/scores.err")"
echo "$out" | grep -q -E "^ +1 +$((score + 1000)) .* unproven \(its recording ends at score $score," \
    || e2e_fail "--scores does not show the edited entry as unproven: $out"
cp "$e2e_tmp/table.kept" "$table"
e2e_pass "a hand-edited entry is shown as unproven, not dropped"

# --replay last plays the game just kept, and writes no score.
before=$(cat "$table")
E2E_GAME_ARGS="--window --replay last"
e2e_start_game "$warp"
e2e_wait_hud 10
e2e_key Escape
e2e_wait_no_hud 30 "Esc during --replay last"
e2e_key Escape
e2e_wait_exit 10
[ "$(cat "$table")" = "$before" ] || e2e_fail "watching a replay changed the table"
e2e_pass "--replay last plays the last game and keeps nothing"

# play_one_game: the game started with E2E_GAME_ARGS, a click, no input until game over, then Q.
play_one_game() {
    e2e_start_game "$warp"
    e2e_click 50 50
    e2e_wait_hud 10
    e2e_wait_line "$E2E_GAME_OVER_LINE" 90
    e2e_key Q
    e2e_wait_exit 10
}

# ---- --no-keep: a whole game and nothing kept, not even the folders
export XDG_DATA_HOME=$E2E_HOME/other-data
E2E_GAME_ARGS="--no-keep --window"
play_one_game
[ ! -e "$XDG_DATA_HOME" ] || e2e_fail "--no-keep made $XDG_DATA_HOME"
grep -q 'no scores or recordings are kept: --no-keep was given' "$E2E_ERR" || e2e_fail "--no-keep is not said"
e2e_pass "--no-keep keeps nothing"

# ---- a data folder that cannot be made: said once, the game plays
echo "a file" >"$E2E_HOME/not-a-folder"
export XDG_DATA_HOME=$E2E_HOME/not-a-folder
E2E_GAME_ARGS="--window"
play_one_game
[ "$(grep -c 'no scores or recordings are kept' "$E2E_ERR")" = 1 ] || e2e_fail "the missing folder is not said exactly once: $(cat "$E2E_ERR")"
e2e_pass "a data folder that cannot be made is said once, and the game plays to its end"

# ---- a folder named with a terminal's escape: the lines about it show '?', never the escape
escaped=$E2E_HOME/$'\e]2;x\a'
echo "a file" >"$escaped"
export XDG_DATA_HOME=$escaped
"$E2E_GAME" --scores >"$E2E_HOME/scores-out" 2>"$E2E_HOME/scores-err"
if LC_ALL=C grep -q $'[\x1b\x07]' "$E2E_HOME/scores-out" "$E2E_HOME/scores-err"; then
    e2e_fail "--scores sent a terminal escape from the folder's name"
fi
grep -q '?\]2;x?/vektrel/scores' "$E2E_HOME/scores-out" || e2e_fail "--scores does not name the folder safely: $(cat "$E2E_HOME/scores-out")"
e2e_pass "a data folder named with an escape is shown with '?'"
