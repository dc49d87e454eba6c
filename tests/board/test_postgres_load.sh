#!/usr/bin/env bash
# Two boards on one PostgreSQL take 1000 submissions from 50 clients, each on an address of its
# own on the loopback network; one board is killed in the middle. Every proving recording ends on
# the board once, every altered one nowhere, and every client has its answer.
# Usage: test_postgres_load.sh BOARD SIM RECORDING_MAKER
BOARD=$1 SIM=$2 MAKER=$3
. "$(dirname "$0")/lib.sh"

clients=50
per_client=20
games=200
altered=10
rec=$board_tmp/rec
make_recordings "$rec" "$games" 1000
for n in $(seq 1 "$altered"); do
    awk '/^check/ && !seen { seen = 1 } seen && /^m / && !done { print "m 200 -150"; done = 1; next } { print }' \
        "$rec/game-$((1000 + n)).vrec" >"$rec/altered-$n.vrec"
done

board_pg_start
board_start one --database "$board_pg_url" --workers 2
urls=("$board_url")
killed_pid=$board_pid
board_start two --database "$board_pg_url" --workers 2
urls+=("$board_url")

# The file client c sends k-th: mostly whole games, shared between clients, and some altered.
pick() {
    local c=$1 k=$2
    if [ $(((c + k) % 20)) = 0 ]; then
        echo "$rec/altered-$(((c + k) % altered + 1)).vrec"
    else
        echo "$rec/game-$((1000 + (c * 7 + k * 31) % games)).vrec"
    fi
}

# One client: each submission to one board or the other; a refused connection or a 503 is sent
# again to the other board, at most 8 times.
client() {
    local c=$1 k target tries code file
    local address=127.0.0.$((c + 2))
    for k in $(seq 0 $((per_client - 1))); do
        file=$(pick "$c" "$k")
        target=$(((c + k) % 2))
        for tries in 1 2 3 4 5 6 7 8; do
            code=$(curl -s -o /dev/null -w '%{http_code}' --interface "$address" --max-time 150 \
                --data-binary @"$file" "${urls[$target]}/api/v1/recordings")
            case $code in 200 | 201 | 422) break ;; esac
            target=$((1 - target))
        done
        echo "$file $code" >>"$board_tmp/answers-$c"
    done
}

client_pids=()
for c in $(seq 0 $((clients - 1))); do
    client "$c" &
    client_pids+=($!)
done
answered() {
    cat "$board_tmp"/answers-* 2>/dev/null | wc -l
}
third_answered() {
    [ "$(answered)" -ge 300 ]
}
# Board one dies with checks in hand a third of the way in.
wait_for 300 third_answered || board_fail "the clients did not get 300 answers"
{ kill -KILL "$killed_pid"; wait "$killed_pid"; } 2>/dev/null
for pid in "${client_pids[@]}"; do
    wait "$pid"
done

[ "$(answered)" = $((clients * per_client)) ] || board_fail "$(answered) answers for $((clients * per_client)) submissions"
bad=$(cat "$board_tmp"/answers-* | awk '($1 ~ /altered/ && $2 != 422) || ($1 !~ /altered/ && $2 != 200 && $2 != 201)')
[ -z "$bad" ] || board_fail "wrong answers: $(echo "$bad" | head -n 5)"
expected=$(cat "$board_tmp"/answers-* | awk '$1 !~ /altered/ { print $1 }' | sort -u | while read -r f; do recording_id "$f"; done | sort)
on_board=$(curl -s "${urls[1]}/api/v1/scores?limit=1000" | jq -r '.entries[].id' | sort)
[ "$(echo "$on_board" | uniq -d)" = "" ] || board_fail "entries on the board twice: $(echo "$on_board" | uniq -d | head -n 3)"
[ "$on_board" = "$expected" ] ||
    board_fail "the board holds $(echo "$on_board" | wc -l) games, the clients sent $(echo "$expected" | wc -l) that prove"
for n in $(seq 1 "$altered"); do
    [ "$(curl -s -o /dev/null -w '%{http_code}' "${urls[1]}/api/v1/recordings/$(recording_id "$rec/altered-$n.vrec")")" = 404 ] ||
        board_fail "altered recording $n is on the board"
done
echo "two boards, one killed: $(echo "$on_board" | wc -l) proving games on the board once each from $((clients * per_client)) submissions"
