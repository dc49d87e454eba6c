# Harness of the score board's tests, sourced by each test_*.sh: a folder of the test's own (its
# HOME and XDG folders too), the real vektrel-board started on a port the system picks, recordings
# made for it, and a PostgreSQL cluster of the test's own when the test asks for one. Everything it
# starts is stopped by PID when the test ends, pass or fail.

set -u

board_pids=()          # every board the test started, stopped at the end
board_pg_data=""       # the cluster's data folder while one runs
board_pg_pid=""
board_tmp=$(mktemp -d "${TMPDIR:-/tmp}/vektrel-board-test.XXXXXX")
chmod 755 "$board_tmp"
mkdir -p "$board_tmp/home/.config" "$board_tmp/home/.cache" "$board_tmp/home/.local/share" "$board_tmp/home/.local/state"
export HOME=$board_tmp/home XDG_CONFIG_HOME=$board_tmp/home/.config XDG_CACHE_HOME=$board_tmp/home/.cache \
    XDG_DATA_HOME=$board_tmp/home/.local/share XDG_STATE_HOME=$board_tmp/home/.local/state

# shellcheck source=../support/stop_pid.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/stop_pid.sh"
board_stop_pid() {
    stop_pid "$1" 10
}

board_cleanup() {
    local status=$?
    local pid
    for pid in "${board_pids[@]}"; do
        board_stop_pid "$pid"
    done
    board_pg_stop
    if [ "$status" -ne 0 ] && [ -n "${BOARD_KEEP_FAILED:-}" ]; then
        echo "board test: files kept in $board_tmp" >&2
    else
        rm -rf "$board_tmp"
    fi
    exit "$status"
}
trap board_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

board_fail() {
    echo "FAIL: $*" >&2
    local log
    for log in "$board_tmp"/board-*.log; do
        [ -f "$log" ] || continue
        echo "---- $(basename "$log") (last 40 lines)" >&2
        tail -n 40 "$log" >&2
    done
    exit 1
}

# wait_for SECONDS COMMAND...: runs the command every 0.1 s until it succeeds; false after SECONDS.
wait_for() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# board_start NAME ARGS...: starts vektrel-board ARGS on 127.0.0.1 and a free port; sets
# board_url (http://127.0.0.1:PORT) and board_pid, its log in $board_tmp/board-NAME.log.
board_start() {
    local name=$1
    shift
    local log=$board_tmp/board-$name.log
    : >"$log"
    "$BOARD" --listen 127.0.0.1:0 "$@" 2>>"$log" &
    board_pid=$!
    board_pids+=("$board_pid")
    wait_for 30 grep -q "serving on http://127.0.0.1:" "$log" ||
        board_fail "board $name did not start: $(cat "$log")"
    board_url=$(grep -o 'http://127.0.0.1:[0-9]*' "$log" | head -n 1)
}

# board_log NAME: the path of that board's log.
board_log() {
    echo "$board_tmp/board-$1.log"
}

# make_recordings FOLDER COUNT [FIRST [FRAME_MS [WxH]]]: whole games' recordings, game-N.vrec;
# FOLDER/scores gets "PATH SCORE" for each.
make_recordings() {
    mkdir -p "$1"
    "$MAKER" "$@" >>"$1/scores" || board_fail "cannot make recordings in $1"
}

# post FILE [QUERY [ADDRESS]]: POSTs the file as a recording; prints "STATUS BODY" on one line.
post() {
    local file=$1 query=${2:-} address=${3:-127.0.0.1}
    local out=$board_tmp/post.$$.$RANDOM
    local code
    code=$(curl -s -o "$out" -w '%{http_code}' --interface "$address" --max-time 120 \
        --data-binary @"$file" -H 'Content-Type: text/plain' "$board_url/api/v1/recordings$query")
    echo "$code $(cat "$out" 2>/dev/null)"
    rm -f "$out"
}

# The 24 hex digits that name a recording on the board.
recording_id() {
    sha256sum "$1" | cut -c 1-24
}

# json FIELD < JSON: one top-level field of a JSON object (a number or a string).
json() {
    jq -r ".$1 // empty"
}

# ---- PostgreSQL ----------------------------------------------------------------------------------

# As root the cluster runs as an unprivileged user, since PostgreSQL refuses root.
board_pg_user=""
as_pg() {
    if [ -n "$board_pg_user" ]; then
        runuser -u "$board_pg_user" -- "$@"
    else
        "$@"
    fi
}

# board_pg_start: a throwaway cluster on a socket in the test's folder; sets board_pg_url.
board_pg_start() {
    local bin=/usr/lib/postgresql/15/bin
    [ -x "$bin/initdb" ] || board_fail "PostgreSQL 15 is missing (tools/install-deps.sh test)"
    if [ "$(id -u)" -eq 0 ]; then
        board_pg_user=nobody
        id "$board_pg_user" >/dev/null 2>&1 || board_fail "no unprivileged user 'nobody' to run PostgreSQL as"
    fi
    local dir=$board_tmp/pg
    mkdir -p "$dir"
    [ -z "$board_pg_user" ] || chown "$board_pg_user" "$dir"
    as_pg "$bin/initdb" -D "$dir/data" -A trust -U board --no-sync -E UTF8 >"$dir/initdb.log" 2>&1 ||
        board_fail "initdb failed: $(tail -n 5 "$dir/initdb.log")"
    board_pg_data=$dir/data
    board_pg_resume
    board_pg_url="postgresql:///postgres?host=$dir&user=board"
}

# board_pg_pause / board_pg_resume: the database gone for a moment, and back.
board_pg_pause() {
    [ -n "$board_pg_pid" ] || return 0
    kill -INT "$board_pg_pid" 2>/dev/null
    wait_for 60 bash -c "! kill -0 $board_pg_pid 2>/dev/null" || board_fail "PostgreSQL did not stop"
    board_pg_pid=""
}

board_pg_resume() {
    local dir
    dir=$(dirname "$board_pg_data")
    as_pg /usr/lib/postgresql/15/bin/pg_ctl -D "$board_pg_data" -l "$dir/server.log" -w -t 60 \
        -o "-k $dir -c listen_addresses='' -c fsync=off -c max_connections=200" start >/dev/null ||
        board_fail "PostgreSQL did not start: $(tail -n 5 "$dir/server.log")"
    board_pg_pid=$(head -n 1 "$board_pg_data/postmaster.pid")
}

board_pg_stop() {
    board_pg_pause
}

# kill_mid_check FOLDER FIRST PID...: sends a game's recording (made in FOLDER as game-FIRST.vrec) to
# the board at board_url and kills the board among the PIDs whose worker takes its check, while the
# check runs: the check's process (a child of the board's checker process) is stopped as soon as it is
# seen, so that the kill comes mid-check. A check that ends before it is seen (a loaded machine can
# keep this shell off the processor for longer than a check takes) leaves its game on the board, and
# the next game (FIRST+1, ...) is sent instead, up to 10 in all. Sets killed_pid, killed_file (the
# recording whose check was cut) and kill_misses (the games before it, each taken by the board).
# The processes are read from /proc with the shell's own builtins, so that each look is quick.
kill_mid_check() {
    local folder=$1 first=$2 child="" pid task checker sender attempt
    shift 2
    killed_pid=""
    kill_misses=0
    for attempt in $(seq 0 9); do
        killed_file=$folder/game-$((first + attempt)).vrec
        make_recordings "$folder" 1 $((first + attempt)) 1
        curl -s -o /dev/null --max-time 60 --data-binary @"$killed_file" "$board_url/api/v1/recordings" &
        sender=$!
        while [ -z "$killed_pid" ] && kill -0 "$sender" 2>/dev/null; do
            for pid in "$@"; do
                for task in /proc/"$pid"/task/*; do
                    local checkers=() children=()
                    read -r -a checkers <"$task/children" 2>/dev/null
                    for checker in "${checkers[@]}"; do
                        read -r -a children </proc/"$checker"/task/"$checker"/children 2>/dev/null
                        for child in "${children[@]}"; do
                            if kill -STOP "$child" 2>/dev/null; then
                                killed_pid=$pid
                                break 4
                            fi
                        done
                    done
                done
            done
        done
        if [ -n "$killed_pid" ]; then
            kill -KILL "$killed_pid"
            wait "$killed_pid" 2>/dev/null
            # The check's process goes on, so that it can see its checker gone and end: one stopped
            # before it asked to die with its parent would otherwise stay stopped, holding the test's
            # output open.
            kill -CONT "$child" 2>/dev/null
            wait "$sender" 2>/dev/null
            return 0
        fi
        wait "$sender" 2>/dev/null
        kill_misses=$((kill_misses + 1))
    done
    board_fail "no check was seen in 10 games sent"
}
