#!/usr/bin/env bash
# The real game sends its kept games to a board of the test's own: a game played to its end goes on
# the board and its place onto the game-over screen; with the board down the game waits in the
# outbox, the screen says it is sent later, and the next start sends it to the board the settings
# file names; an https board is spoken to over TLS; a board that never answers holds no Esc or Q.
# Usage: test_game.sh GAME TIMEWARP_LIBRARY BOARD
source "$(dirname "$0")/../e2e/lib.sh"
warp=10
e2e_init "$1" "$2"
board=$3
board_pid=""
board_url=""
tls_pid=""

stop_all() {
    local status=$?
    [ -z "$board_pid" ] || e2e_stop_pid "$board_pid"
    [ -z "$tls_pid" ] || e2e_stop_pid "$tls_pid"
    (exit "$status")
    e2e_cleanup
}
trap stop_all EXIT

board_log=$e2e_tmp/board.log
board_up() {
    : >"$board_log"
    "$board" --listen 127.0.0.1:${1:-0} --data "$e2e_tmp/board" 2>>"$board_log" &
    board_pid=$!
    local deadline
    deadline=$(e2e_deadline 30)
    until grep -q 'serving on' "$board_log"; do
        e2e_past "$deadline" && e2e_fail "the board did not start: $(cat "$board_log")"
        sleep 0.05
    done
    board_url=$(grep -o 'http://127.0.0.1:[0-9]*' "$board_log" | head -n 1)
}
board_total() {
    curl -s "$board_url/api/v1/scores" | jq -r '.total'
}

# play_to_game_over: a game started with a click and left to end; sets score.
play_to_game_over() {
    local over
    over=$(e2e_count_lines "$E2E_GAME_OVER_LINE")
    e2e_click 50 50
    e2e_wait_line "$E2E_GAME_OVER_LINE" 90 $((over + 1))
    score=$(grep -E -x -- "$E2E_GAME_OVER_LINE" "$E2E_OUT" | tail -n 1 | sed -E 's/.*Score: ([0-9]+)$/\1/')
}

export LOGNAME=pilot
board_up
e2e_start_x 800x600
E2E_GAME_ARGS="--window --mute --board $board_url/"
e2e_start_game "$warp"
e2e_wait_geometry 640 480 - - 10
play_to_game_over
e2e_wait_line 'Board: 1st' 60
[ "$(curl -s "$board_url/api/v1/scores" | jq -r '[.total, .entries[0].score, .entries[0].name] | join(" ")')" = "1 $score pilot" ] ||
    e2e_fail "the board does not hold the game: $(curl -s "$board_url/api/v1/scores")"
# The board's line, under the standing, in the table's sky blue.
deadline=$(e2e_deadline 30)
until e2e_shot game-over && e2e_count_pixels sky 25 11 50 5 && [ "$E2E_COUNT" -ge 20 ]; do
    e2e_past "$deadline" && e2e_fail "the game-over screen shows no board line (sky-blue pixels: $E2E_COUNT)"
    sleep 0.1
done
[ -z "$(ls -A "$E2E_DATA/outbox")" ] || e2e_fail "the outbox keeps a game the board took: $(ls "$E2E_DATA/outbox")"
e2e_pass "a game played to its end is on the board, and its place on the game-over screen"

# The board down: the next game waits in the outbox, and the screen says so.
port=${board_url##*:}
e2e_stop_pid "$board_pid"
board_pid=""
e2e_click 50 50
e2e_wait_line 'Game over!.*' 30 1
play_to_game_over
e2e_wait_line 'Board: sent later' 60
[ "$(ls "$E2E_DATA/outbox" | grep -c '^[0-9a-f]\{16\}\.vrec$')" = 1 ] || e2e_fail "the outbox does not hold the game: $(ls -A "$E2E_DATA/outbox")"
grep -q "^vektrel: board 'http://127.0.0.1:$port/': .*waits in the outbox" "$E2E_ERR" || e2e_fail "no line says the game waits: $(cat "$E2E_ERR")"
e2e_key Q
e2e_wait_exit 10
e2e_pass "with the board down the game waits in the outbox"

# An https board whose certificate the system does not trust: the game speaks TLS to it, refuses
# the certificate, and the game stays in the outbox.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$e2e_tmp/tls.key" -out "$e2e_tmp/tls.crt" -days 1 \
    -subj /CN=127.0.0.1 2>/dev/null || e2e_fail "openssl cannot make a certificate"
openssl s_server -accept 127.0.0.1:0 -cert "$e2e_tmp/tls.crt" -key "$e2e_tmp/tls.key" -www >"$e2e_tmp/tls.log" 2>&1 </dev/null &
tls_pid=$!
deadline=$(e2e_deadline 30)
until grep -q '^ACCEPT 127.0.0.1:[0-9]' "$e2e_tmp/tls.log"; do
    e2e_past "$deadline" && e2e_fail "the TLS server did not start: $(cat "$e2e_tmp/tls.log")"
    sleep 0.05
done
tls_port=$(sed -n 's/^ACCEPT 127.0.0.1:\([0-9]*\)$/\1/p' "$e2e_tmp/tls.log")
E2E_GAME_ARGS="--window --mute --board https://127.0.0.1:$tls_port/"
e2e_start_game "$warp"
deadline=$(e2e_deadline 60)
until grep -q "^vektrel: board 'https://127.0.0.1:$tls_port/': .*certificate.*waits in the outbox" "$E2E_ERR"; do
    e2e_past "$deadline" && e2e_fail "no line says the https board's certificate is refused: $(cat "$E2E_ERR")"
    sleep 0.05
done
[ "$(ls "$E2E_DATA/outbox" | grep -c '^[0-9a-f]\{16\}\.vrec$')" = 1 ] || e2e_fail "the outbox lost the game to the https board"
e2e_key Q
e2e_wait_exit 10
e2e_stop_pid "$tls_pid"
tls_pid=""
e2e_pass "an https board is spoken to over TLS, and a certificate the system does not trust is refused"

# The board back, on the same address: the next start sends what waits, to the board the settings
# file names this time.
board_up "$port"
mkdir -p "$XDG_CONFIG_HOME/vektrel"
printf 'window\nboard = %s\n' "$board_url" >"$XDG_CONFIG_HOME/vektrel/vektrel.conf"
E2E_GAME_ARGS="--mute"
e2e_start_game "$warp"
deadline=$(e2e_deadline 60)
until [ "$(board_total)" = 2 ] && [ -z "$(ls -A "$E2E_DATA/outbox")" ]; do
    e2e_past "$deadline" && e2e_fail "the next start did not send the outbox (board: $(board_total), outbox: $(ls -A "$E2E_DATA/outbox"))"
    sleep 0.1
done
e2e_pass "the next start sends the game that waited"

# A board that takes the connection and never answers (stopped; the system still accepts for it):
# the game's end sends to it and waits, and Q leaves at once all the same, the game in the outbox.
# held_at_board: how many bytes the stopped board's connections hold unread, from the kernel's table.
held_at_board() {
    local hex _ local_address state queues held=0
    hex=$(printf '%04X' "$port")
    while read -r _ local_address _ state queues _; do
        [ "${local_address##*:}" = "$hex" ] && [ "$state" = 01 ] && held=$((held + 16#${queues#*:}))
    done < <(tail -n +2 /proc/net/tcp)
    echo "$held"
}
taken=$(grep -c 'POST /api/v1/recordings 201' "$board_log")
kill -STOP "$board_pid"
play_to_game_over
deadline=$(e2e_deadline 30)
until [ "$(ls "$E2E_DATA/outbox" 2>/dev/null | grep -c '^[0-9a-f]\{16\}\.vrec$')" = 1 ]; do
    e2e_past "$deadline" && e2e_fail "the game did not reach the outbox"
    sleep 0.05
done
# The game is kept, then sent: Q comes once the whole recording has reached the board, which holds it
# unanswered.
outboxed=$(stat -c %s "$E2E_DATA"/outbox/*.vrec)
deadline=$(e2e_deadline 60)
until [ "$(held_at_board)" -ge "$outboxed" ]; do
    e2e_past "$deadline" && e2e_fail "the game did not send its $outboxed bytes to the board (held: $(held_at_board))"
    sleep 0.05
done
e2e_key Q
e2e_wait_exit 10
kill -CONT "$board_pid"
e2e_expect_clean_exit "a board that never answers"
[ "$(ls "$E2E_DATA/outbox" | grep -c '^[0-9a-f]\{16\}\.vrec$')" = 1 ] || e2e_fail "the unanswered game left the outbox"
e2e_pass "Q leaves at once while a board keeps the game ($outboxed bytes, all sent) waiting, and the game stays in the outbox"

# --no-keep sends nothing: a game played to its end leaves the board and the outbox as they were.
# (The board, going on again, first answers the request the game that left sent it.)
answered_left() {
    [ "$(grep -c 'POST /api/v1/recordings 201' "$board_log")" -gt "$taken" ]
}
deadline=$(e2e_deadline 30)
until answered_left; do
    e2e_past "$deadline" && e2e_fail "the board going on again did not answer the request it held"
    sleep 0.05
done
posts=$(grep -c 'POST /api/v1/recordings' "$board_log")
E2E_GAME_ARGS="--window --mute --no-keep --board $board_url/"
e2e_start_game "$warp"
play_to_game_over
e2e_key Q
e2e_wait_exit 10
e2e_expect_clean_exit "a game with --no-keep"
[ "$(grep -c 'POST /api/v1/recordings' "$board_log")" = "$posts" ] || e2e_fail "--no-keep sent a game to the board"
grep -q '^Board: ' "$E2E_OUT" && e2e_fail "--no-keep showed a board's answer: $(grep '^Board: ' "$E2E_OUT")"
[ "$(ls "$E2E_DATA/outbox" | wc -l)" = 1 ] || e2e_fail "--no-keep touched the outbox"
e2e_pass "--no-keep sends nothing"
