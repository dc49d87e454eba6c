# The score table's lock held by another process across a game's end (another game stopped while it
# saves): the game says its score waits in its recording, the recording stays, and once the lock is let
# go the next --scores puts the game in the table, proven. The game's clock runs ten times faster.
# Usage: test_held_lock.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
warp=10
e2e_init "$1" "$2"
game=$1
table=$E2E_DATA/scores
lock=$E2E_DATA/scores.lock

e2e_start_x 800x600
E2E_GAME_ARGS=--window e2e_start_game "$warp"
e2e_click 50 50
e2e_wait_hud 10
# The other process takes the lock while the game is played, and holds it until the game has said
# what became of its score.
exec 8>"$lock"
flock -x 8 || e2e_fail "cannot take the lock"
held_from=$(e2e_now_ms)
e2e_wait_line "$E2E_GAME_OVER_LINE" 90
score=$(grep -E -x -- "$E2E_GAME_OVER_LINE" "$E2E_OUT" | sed -E 's/.*Score: ([0-9]+)$/\1/')
deadline=$(e2e_deadline 30)
until grep -q "this game's score waits in its recording" "$E2E_ERR"; do
    e2e_past "$deadline" && e2e_fail "no line says where the score waits"
    sleep 0.1
done
recording=$(sed -n -E "s/.*this game's score waits in its recording (.*) and goes into the table.*/\1/p" "$E2E_ERR")
[ -f "$recording" ] || e2e_fail "the waiting recording '$recording' is not there"
grep -q '^end ' "$recording" || e2e_fail "the waiting recording has no closing line"
# Held for 10 s in all, whatever the game did meanwhile.
while [ $(( $(e2e_now_ms) - held_from )) -lt 10000 ]; do
    sleep 0.1
done
[ ! -e "$table" ] || ! grep -q -P "^$score\t" "$table" || e2e_fail "the game wrote the table through the lock"
exec 8>&-
e2e_pass "with the lock held, the game's score ($score) waits in its finished recording"

e2e_key Escape
e2e_wait_exit 10
out=$(env -u DISPLAY "$game" --scores 2>"$e2e_tmp/scores.err") || e2e_fail "--scores failed: $(cat "$e2e_tmp/scores.err")"
echo "$out" | grep -q -E "^ +1 +$score .* proven$" || e2e_fail "--scores does not show the game, proven: $out"
grep -q -P "^$score\t.*\t$(basename "$recording")$" "$table" || e2e_fail "the table does not name the recording: $(cat "$table")"
[ -f "$recording" ] || e2e_fail "the recording that proves the score is gone"
e2e_pass "once the lock is let go, --scores puts the game in the table, proven by its recording"
