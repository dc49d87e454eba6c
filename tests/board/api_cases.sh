# What every board answers, whatever its database: sourced by the SQLite and the PostgreSQL tests
# after lib.sh, with a board started (board_url) whose log is $(board_log "$1").

# The recordings the cases send, made once per test in $board_tmp/rec: four games in a 640x480
# window, one in 1280x720, and the bad ones made from them.
api_make_recordings() {
    local rec=$board_tmp/rec
    make_recordings "$rec" 4 1
    make_recordings "$rec" 1 50 16 1280x720
    # A game played otherwise than recorded: one aim changed after the first check.
    awk '/^check/ && !seen { seen = 1 } seen && /^m / && !done { print "m 200 -150"; done = 1; next } { print }' \
        "$rec/game-1.vrec" >"$rec/altered.vrec"
    grep -v '^end ' "$rec/game-1.vrec" >"$rec/cut-short.vrec"
    head -c $(($(stat -c %s "$rec/game-1.vrec") / 2)) "$rec/game-1.vrec" >"$rec/truncated.vrec"
    sed '1s/.*/vektrel-recording 99/' "$rec/game-1.vrec" >"$rec/other-version.vrec"
    # A check line's digest forged, and the closing line's score raised with its digest kept.
    awk '/^check/ && !done { $3 = "0123456789abcdef"; done = 1 } { print }' "$rec/game-1.vrec" >"$rec/forged-check.vrec"
    awk '/^end / { $2 = $2 + 1000 } { print }' "$rec/game-1.vrec" >"$rec/forged-end.vrec"
    head -c 3000 /dev/urandom >"$rec/garbage.vrec"
    printf 'vektrel-recording 1\nthis is no recording\n' >"$rec/bad-line.vrec"
    : >"$rec/empty.vrec"
    cmp -s "$rec/altered.vrec" "$rec/game-1.vrec" && board_fail "the altered recording is the same as the game"
    return 0
}

api_score_of() {
    awk -v f="$1" '$1 == f { print $2 }' "$board_tmp/rec/scores"
}

# The board's ids, best first, one a line.
api_board_ids() {
    curl -s "$board_url/api/v1/scores?limit=1000" | jq -r '.entries[].id'
}

# api_check NAME: the cases, against the board started as NAME.
api_check() {
    local name=$1 log
    log=$(board_log "$name")
    local rec=$board_tmp/rec
    local reply code body id

    # A game that proves: 201 with its id, score, level and place; sent again, the same entry.
    reply=$(post "$rec/game-2.vrec" "?name=ada")
    code=${reply%% *}
    body=${reply#* }
    [ "$code" = 201 ] || board_fail "a proving recording got '$reply'"
    id=$(recording_id "$rec/game-2.vrec")
    [ "$(json id <<<"$body")" = "$id" ] || board_fail "the entry's id is not the recording's: $body"
    [ "$(json score <<<"$body")" = "$(api_score_of "$rec/game-2.vrec")" ] || board_fail "wrong score: $body"
    [ "$(json place <<<"$body")" = 1 ] || board_fail "the only game is not first: $body"
    [ "$(json name <<<"$body")" = ada ] || board_fail "the name is not kept: $body"
    reply=$(post "$rec/game-2.vrec" "?name=someone-else")
    [ "${reply%% *}" = 200 ] && [ "$(json id <<<"${reply#* }")" = "$id" ] ||
        board_fail "the same recording sent again got '$reply'"
    [ "$(api_board_ids)" = "$id" ] || board_fail "the board does not hold the game once: $(api_board_ids)"

    # More games: places follow the scores, and the board lists them best first.
    local file
    for file in "$rec/game-1.vrec" "$rec/game-3.vrec" "$rec/game-4.vrec" "$rec/game-50.vrec"; do
        reply=$(post "$file" "?name=bea")
        [ "${reply%% *}" = 201 ] || board_fail "$(basename "$file") got '$reply'"
    done
    local scores
    scores=$(curl -s "$board_url/api/v1/scores" | jq -r '.entries[].score' | tr '\n' ' ')
    [ "$scores" = "$(awk '{ print $2 }' "$rec/scores" | sort -rn | tr '\n' ' ')" ] ||
        board_fail "the board is not best first: $scores"
    local before
    before=$(curl -s "$board_url/api/v1/scores?limit=1000")

    # Bad recordings: each refused with its status and a reason, one line in the log, nothing on
    # the board changed. Columns: file, status, words the reason holds.
    local cases="altered 422 differs
cut-short 422 cut short
truncated 422 cut short
other-version 422 format version
forged-check 422 differ
forged-end 422 differ
garbage 422 not a recording
bad-line 422 unknown command
empty 422 empty"
    local case status words lines
    while read -r case status words; do
        lines=$(grep -c " 422 " "$log")
        reply=$(post "$rec/$case.vrec")
        [ "${reply%% *}" = "$status" ] || board_fail "$case got '$reply', not $status"
        json error <<<"${reply#* }" | grep -q "$words" || board_fail "$case's reason does not say '$words': $reply"
        [ "$(grep -c " 422 " "$log")" -eq $((lines + 1)) ] || board_fail "$case did not give one line in the log"
    done <<<"$cases"
    [ "$(curl -s "$board_url/api/v1/scores?limit=1000")" = "$before" ] || board_fail "a refused recording changed the board"

    # Limit, offset and the window's shape.
    [ "$(curl -s "$board_url/api/v1/scores?limit=2&offset=1" | jq -r '[.total, (.entries | length), .entries[0].place] | join(" ")')" = "5 2 2" ] ||
        board_fail "limit and offset: $(curl -s "$board_url/api/v1/scores?limit=2&offset=1")"
    [ "$(curl -s "$board_url/api/v1/scores?shape=16:9" | jq -r '[.total, .entries[0].window] | join(" ")')" = "1 1280x720" ] ||
        board_fail "the 16:9 filter: $(curl -s "$board_url/api/v1/scores?shape=16:9")"
    [ "$(curl -s "$board_url/api/v1/scores?shape=1280:960" | jq -r '.total')" = 4 ] || board_fail "the 4:3 filter by another name"
    local query
    for query in "limit=0" "limit=abc" "limit=100000" "offset=-1" "shape=wide"; do
        [ "$(curl -s -o /dev/null -w '%{http_code}' "$board_url/api/v1/scores?$query")" = 400 ] ||
            board_fail "scores?$query was not refused with 400"
    done

    # The recording itself, byte for byte, proves its score with the replay tool.
    curl -s -o "$board_tmp/download.vrec" "$board_url/api/v1/recordings/$id"
    cmp -s "$board_tmp/download.vrec" "$rec/game-2.vrec" || board_fail "the downloaded recording is not the one sent"
    "$SIM" --verify "$board_tmp/download.vrec" >/dev/null || board_fail "the downloaded recording does not prove"
    [ "$(curl -s -o /dev/null -w '%{http_code}' "$board_url/api/v1/recordings/000000000000000000000000")" = 404 ] ||
        board_fail "an unknown recording was not 404"
    [ "$(curl -s -o /dev/null -w '%{http_code}' "$board_url/api/v1/recordings/$(recording_id "$rec/altered.vrec")")" = 404 ] ||
        board_fail "a refused recording can be downloaded"

    # Names with markup and terminal escapes: stored as the game's table keeps names, the page
    # escapes them, the log gets no escape byte.
    make_recordings "$rec" 1 60
    reply=$(post "$rec/game-60.vrec" "?name=%3Cb%3Ex%3C%2Fb%3E%1B%5B31m%07red%20one")
    [ "${reply%% *}" = 201 ] || board_fail "a game with a strange name got '$reply'"
    [ "$(json name <<<"${reply#* }")" = '<b>x</b>?[31m?red_one' ] ||
        board_fail "the name is not cleaned as the game cleans it: $(json name <<<"${reply#* }")"
    curl -s "$board_url/" | grep -qF '&lt;b&gt;x&lt;/b&gt;?[31m?red_one' || board_fail "the page does not escape the name"
    curl -s "$board_url/" | grep -q '<b>' && board_fail "the page holds the name's markup"
    LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$log" && board_fail "the log holds a control character"

    # A body of a gigabyte is refused before it is sent: the answer comes after the headers.
    local answer
    answer=$(timeout 30 bash -c "exec 3<>/dev/tcp/127.0.0.1/${board_url##*:}
        printf 'POST /api/v1/recordings HTTP/1.1\r\nHost: board\r\nContent-Length: 1073741824\r\n\r\nvektrel-recording 1\n' >&3
        head -n 1 <&3")
    [[ "$answer" == "HTTP/1.1 413"* ]] || board_fail "a 1 GB body got '$answer'"
    grep -q "POST /api/v1/recordings 413 a body of 1073741824 bytes" "$log" || board_fail "the 413 has no line in the log"
    [ "$(curl -s "$board_url/api/v1/scores?limit=1000" | jq -r '.total')" = 6 ] || board_fail "the board lost or gained an entry"
}
