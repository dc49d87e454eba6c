#!/usr/bin/env bash
# What the board does with clients that ask too much: a client that trickles its request, one
# address sending ten thousand requests, headers and bodies over their limits, a recording whose
# check runs past its time. Each gets its answer and one line in the log, and the board serves
# everyone else throughout with nothing on it lost.
# Usage: test_limits.sh BOARD SIM RECORDING_MAKER
BOARD=$1 SIM=$2 MAKER=$3
. "$(dirname "$0")/lib.sh"

rec=$board_tmp/rec
make_recordings "$rec" 3 1
board_start one --data "$board_tmp/data" --workers 2 --check-seconds 1
log=$(board_log one)
port=${board_url##*:}
[ "$(post "$rec/game-1.vrec" | cut -d ' ' -f 1)" = 201 ] || board_fail "the first game was not taken"

# A slow client: request headers a byte every 2 s, never finished. The board closes it once the
# request has had its time, while other clients are served.
slow_client() {
    exec 3<>"/dev/tcp/127.0.0.1/$port" || exit 2
    printf 'POST /api/v1/recordings HTTP/1.1\r\nHost: board\r\n' >&3
    local started=$SECONDS
    while [ $((SECONDS - started)) -lt 120 ]; do
        printf 'X' >&3 2>/dev/null || exit 0  # the board has closed it
        read -r -t 2 -u 3 _
        got=$?
        [ "$got" != 0 ] || exit 3            # an answer, not a close
        [ "$got" -gt 128 ] || exit 0         # end of file: closed
    done
    exit 1
}
slow_client &
slow_pid=$!
board_pids+=("$slow_pid")
# An idle crowd from one address holds connections too; another address is still served.
for n in $(seq 1 40); do
    exec {fd}<>"/dev/tcp/127.0.0.1/$port"
done
[ "$(curl -s -o /dev/null -w '%{http_code}' --interface 127.0.0.2 --max-time 10 "$board_url/api/v1/scores")" = 200 ] ||
    board_fail "a client was not served while others held connections"
[ "$(post "$rec/game-2.vrec" "" 127.0.0.3 | cut -d ' ' -f 1)" = 201 ] || board_fail "a game was not taken while others held connections"
wait "$slow_pid"
status=$?
[ "$status" = 0 ] || board_fail "the slow client was not closed (status $status)"
[ "$(grep -c 'no whole request within' "$log")" -ge 1 ] || board_fail "the slow client has no line in the log"

# Ten thousand requests from one address: 429 once its share is spent, one line in the log for the
# flood, and another address served all the while.
for n in $(seq 1 10000); do
    echo "url = \"$board_url/api/v1/scores?limit=1\""
    echo "output = \"/dev/null\""
done >"$board_tmp/flood.conf"
curl -s --no-progress-meter --parallel --parallel-max 16 --interface 127.0.0.4 -w '%{http_code}\n' -K "$board_tmp/flood.conf" >"$board_tmp/flood.codes"
[ "$(wc -l <"$board_tmp/flood.codes")" = 10000 ] || board_fail "the flood got $(wc -l <"$board_tmp/flood.codes") answers"
[ "$(grep -c '^200$' "$board_tmp/flood.codes")" -ge 500 ] || board_fail "the flood's first requests were not served"
[ "$(grep -c '^429$' "$board_tmp/flood.codes")" -ge 5000 ] || board_fail "the flood was not refused with 429"
[ "$(grep -cv '^\(200\|429\)$' "$board_tmp/flood.codes")" = 0 ] || board_fail "the flood got other answers: $(sort -u "$board_tmp/flood.codes")"
[ "$(grep -c '127.0.0.4: too many requests' "$log")" = 1 ] || board_fail "the flood did not give one line in the log"
[ "$(grep -c '127.0.0.4' "$log")" -le 2 ] || board_fail "the flood filled the log"
[ "$(curl -s -o /dev/null -w '%{http_code}' --interface 127.0.0.5 "$board_url/api/v1/scores")" = 200 ] ||
    board_fail "another address was refused during the flood"

# Headers over their limit, a body over its limit sent in chunks (its size not announced), a
# body where none is taken.
code=$(curl -s -o /dev/null -w '%{http_code}' -H "X-Padding: $(head -c 20000 /dev/zero | tr '\0' a)" "$board_url/api/v1/scores")
[ "$code" = 431 ] || [ "$code" = 413 ] || board_fail "20 kB of headers got $code"
code=$(head -c 70000000 /dev/zero | curl -s -o "$board_tmp/chunked" -w '%{http_code}' -H 'Transfer-Encoding: chunked' \
    --data-binary @- "$board_url/api/v1/recordings")
[ "$code" = 413 ] || board_fail "a 70 MB chunked body got $code"
grep -q "POST /api/v1/recordings 413" "$log" || board_fail "the chunked 413 has no line in the log"

# A recording whose check runs past its processor time: refused with the reason, the worker free.
# On a machine so loaded that the check gets under a third of a processor, the wall limit (three
# times the processor time) ends each try first, and the refusal says that instead.
{ head -n 6 "$rec/game-3.vrec"; echo "dt 0 0"; echo "s 0 86000000"; echo "end 0 1 0 0000000000000000"; } >"$rec/endless.vrec"
reply=$(post "$rec/endless.vrec")
[ "${reply%% *}" = 422 ] && json error <<<"${reply#* }" | grep -q -E "processor time|could not be run to its end 3 times: the check took longer than 3 s" \
    || board_fail "the endless check got '$reply'"
[ "$(post "$rec/game-3.vrec" | cut -d ' ' -f 1)" = 201 ] || board_fail "a game after the endless check was not taken"

[ "$(curl -s "$board_url/api/v1/scores" | jq -r '.total')" = 3 ] || board_fail "the board does not hold its 3 games"
echo "board limits: all cases pass"
