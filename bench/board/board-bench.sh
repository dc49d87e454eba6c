#!/usr/bin/env bash
# Verified submissions a second on the score board with 1, 2 and 4 workers, against vektrel-sim
# --verify of the same recordings run alone, one after another: the ratio is the board's cost
# around the check (HTTP, the database, the child process) and its gain from checking in parallel.
# Each run is a new board on SQLite in a temporary folder, sent every recording by 8 clients at once,
# each from an address of its own on the loopback network (as players are, each under its share).
# Usage: board-bench.sh BUILD_DIR [COUNT]  (BUILD_DIR from make build; COUNT recordings, default 80)
set -eu
build=$1
count=${2:-80}
board=$build/vektrel-board
sim=$build/vektrel-sim
maker=$build/tests/board/board_recording_maker
for tool in "$board" "$sim" "$maker"; do
    [ -x "$tool" ] || { echo "board-bench: no $tool (make build first)" >&2; exit 1; }
done
command -v curl >/dev/null || { echo "board-bench: curl is missing (tools/install-deps.sh bench)" >&2; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vektrel-board-bench.XXXXXX")
board_pid=""
cleanup() {
    if [ -n "$board_pid" ]; then
        kill "$board_pid" 2>/dev/null || true
        wait "$board_pid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

now() {
    date +%s.%N
}

# Whole games at 1000 frames a second: each a few tens of thousands of steps.
mkdir -p "$tmp/rec"
"$maker" "$tmp/rec" "$count" 1 1 >"$tmp/made"
bytes=$(cat "$tmp/rec"/*.vrec | wc -c)
steps=0
started=$(now)
for file in "$tmp/rec"/*.vrec; do
    line=$("$sim" --verify "$file")
    steps=$((steps + $(echo "$line" | sed -n 's/.* in \([0-9]*\) steps.*/\1/p')))
done
alone=$(awk -v n="$count" -v a="$started" -v b="$(now)" 'BEGIN { print n / (b - a) }')
printf '%d recordings (%d steps, %d bytes); vektrel-sim --verify alone: %.1f a second\n' "$count" "$steps" "$bytes" "$alone"

for workers in 1 2 4; do
    rm -rf "$tmp/data"
    : >"$tmp/log"
    "$board" --listen 127.0.0.1:0 --data "$tmp/data" --workers "$workers" 2>"$tmp/log" &
    board_pid=$!
    for _ in $(seq 1 300); do
        grep -q 'serving on' "$tmp/log" && break
        sleep 0.1
    done
    url=$(grep -o 'http://127.0.0.1:[0-9]*' "$tmp/log" | head -n 1)
    started=$(now)
    n=0
    for file in "$tmp/rec"/*.vrec; do
        echo "127.0.0.$((2 + n % 8)) $file"
        n=$((n + 1))
    done | xargs -P 8 -n 2 sh -c 'curl -s -o /dev/null -w "%{http_code}\n" --interface "$0" --data-binary @"$1" '"$url/api/v1/recordings" \
        >"$tmp/codes"
    elapsed=$(awk -v a="$started" -v b="$(now)" 'BEGIN { print b - a }')
    proven=$(grep -c '^201$' "$tmp/codes" || true)
    rate=$(awk -v n="$proven" -v t="$elapsed" 'BEGIN { print n / t }')
    printf 'vektrel-board, %d worker%s: %d of %d proven, %.1f verified submissions a second, %.2f times vektrel-sim alone\n' \
        "$workers" "$([ "$workers" = 1 ] || echo s)" "$proven" "$count" "$rate" "$(awk -v r="$rate" -v a="$alone" 'BEGIN { print r / a }')"
    kill "$board_pid"
    wait "$board_pid" 2>/dev/null || true
    board_pid=""
done
