#!/usr/bin/env bash
# The board on a PostgreSQL cluster of the test's own: every answer of the API, the database gone
# for a moment and back, and two boards sharing it.
# Usage: test_postgres.sh BOARD SIM RECORDING_MAKER
BOARD=$1 SIM=$2 MAKER=$3
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/api_cases.sh"

board_pg_start
api_make_recordings
board_start one --database "$board_pg_url" --workers 2
first=$board_url
first_pid=$board_pid
api_check one

# A second board on the same database serves the same board and checks for it.
board_start two --database "$board_pg_url" --workers 2
second=$board_url
second_pid=$board_pid
[ "$(curl -s "$second/api/v1/scores?limit=1000")" = "$(curl -s "$first/api/v1/scores?limit=1000")" ] ||
    board_fail "two boards on one database show two boards"
make_recordings "$board_tmp/rec" 2 70
reply=$(post "$board_tmp/rec/game-70.vrec")
[ "${reply%% *}" = 201 ] || board_fail "the second board refused a game: $reply"

# The database gone for a moment: a submission and a read get 503 and a line each, and once it is
# back the same submission goes on the board with nothing before it lost.
before=$(curl -s "$second/api/v1/scores?limit=1000")
board_pg_pause
reply=$(post "$board_tmp/rec/game-71.vrec")
[ "${reply%% *}" = 503 ] || board_fail "with the database gone a submission got '$reply'"
[ "$(curl -s -o /dev/null -w '%{http_code}' "$second/api/v1/scores")" = 503 ] || board_fail "with the database gone the scores were not 503"
grep -q "POST /api/v1/recordings 503" "$(board_log two)" || board_fail "the 503 has no line in the log"
board_pg_resume
scores_answer() {
    [ "$(curl -s -o /dev/null -w '%{http_code}' "$second/api/v1/scores")" = 200 ]
}
wait_for 30 scores_answer ||
    board_fail "the board did not come back with its database"
[ "$(curl -s "$second/api/v1/scores?limit=1000")" = "$before" ] || board_fail "the board changed while its database was gone"
reply=$(post "$board_tmp/rec/game-71.vrec")
[ "${reply%% *}" = 201 ] || board_fail "once the database was back, the submission got '$reply'"

# The board whose worker checks a recording killed in the middle of the check: the other takes the
# check over.
kill_mid_check "$board_tmp/rec" 80 "$first_pid" "$second_pid"
[ "$killed_pid" = "$first_pid" ] && board_url=$second || board_url=$first
id=$(recording_id "$killed_file")
on_board() {
    curl -s "$board_url/api/v1/scores?limit=1000" | jq -r '.entries[].id' | grep -qx "$id"
}
wait_for 60 on_board || board_fail "the recording whose check was cut by a kill never reached the board"
echo "board on PostgreSQL: all cases pass"
