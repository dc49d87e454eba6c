#!/usr/bin/env bash
# The board on SQLite: every answer of the API, the board kept across a restart, one process per
# folder, and the command line.
# Usage: test_sqlite.sh BOARD SIM RECORDING_MAKER
BOARD=$1 SIM=$2 MAKER=$3
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/api_cases.sh"

# The command line: bad options get one line and status 2, as the other programs.
for args in "--bogus" "--workers 0" "--workers 65" "--listen nowhere" "--listen 127.0.0.1:70000" \
    "--data" "--database mysql://x" "stray" "--listen 127.0.0.1:0" "--data /tmp/x --database postgresql://x"; do
    # shellcheck disable=SC2086
    "$BOARD" $args >"$board_tmp/out" 2>"$board_tmp/err"
    status=$?
    [ "$status" = 2 ] || board_fail "'$args' ended with status $status, not 2"
    [ "$(wc -l <"$board_tmp/err")" = 1 ] && grep -q '^vektrel-board: ' "$board_tmp/err" ||
        board_fail "'$args' did not print one line: $(cat "$board_tmp/err")"
    [ -s "$board_tmp/out" ] && board_fail "'$args' printed on standard output"
done
"$BOARD" --version | grep -qx 'vektrel-board [0-9.]*' || board_fail "--version: $("$BOARD" --version)"
"$BOARD" --help | grep -q -- '--database' || board_fail "--help does not tell the options"

api_make_recordings
board_start one --data "$board_tmp/data" --workers 2
first_pid=$board_pid
api_check one

# A second board on the same folder is refused while the first serves.
"$BOARD" --listen 127.0.0.1:0 --data "$board_tmp/data" 2>"$board_tmp/err"
[ $? = 1 ] && grep -q "another vektrel-board serves" "$board_tmp/err" || board_fail "a second board on the folder: $(cat "$board_tmp/err")"

# Stopped and started again, the board is the same.
before=$(curl -s "$board_url/api/v1/scores?limit=1000")
board_stop_pid "$first_pid"
board_start two --data "$board_tmp/data" --workers 1
[ "$(curl -s "$board_url/api/v1/scores?limit=1000")" = "$before" ] || board_fail "the board changed across a restart"

# A board killed in the middle of a check: started again on the folder, it checks the recording
# and the game is on the board.
kill_mid_check "$board_tmp/rec" 80 "$board_pid"
board_start three --data "$board_tmp/data" --workers 1
id=$(recording_id "$killed_file")
on_board() {
    curl -s "$board_url/api/v1/scores?limit=1000" | jq -r '.entries[].id' | grep -qx "$id"
}
wait_for 60 on_board || board_fail "the recording whose check was cut by a kill never reached the board"
[ "$(curl -s "$board_url/api/v1/scores?limit=1000" | jq -r '.total')" = $((7 + kill_misses)) ] ||
    board_fail "the board lost or doubled an entry"
echo "board on SQLite: all cases pass"
