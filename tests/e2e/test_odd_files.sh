# Files the game reads that are not files: each path the game keeps or is given (the settings file,
# the score table, its backup, an entry's recording, the file --replay and --verify are given) as a
# FIFO with no writer, a directory and a socket is refused at once with one line naming what it is, by
# the game's start, --scores, --replay and vektrel-sim --verify; as a symbolic link to a regular file it
# is read as that file.
# Usage: test_odd_files.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
game=$1
sim=$(dirname "$game")/vektrel-sim
[ -x "$sim" ] || e2e_fail "no vektrel-sim beside the game at $sim"
fixture=$E2E_HERE/../record/first-format.vrec  # a game's recording: 32 points, level 1, 32 rows
conf=$XDG_CONFIG_HOME/vektrel/vektrel.conf
table=$E2E_DATA/scores
backup=$E2E_DATA/scores.bak
recordings=$E2E_DATA/recordings
aside=$e2e_tmp/aside  # where the regular files that links point to lie
mkdir -p "$(dirname "$conf")" "$recordings" "$aside"
chmod 700 "$E2E_DATA"
limit_ms=2000

end_line=$(grep '^end ' "$fixture")
digest=${end_line##* }
entry_table() {  # the table text with one entry naming the recording $1
    printf 'vektrel-scores 1\n32\t1\t32\t2026-12-24T12:00:00Z\t640x480\ttester\t%s\t%s\nend\n' "$digest" "$1"
}

# make_odd KIND PATH: PATH made as a FIFO, a directory, a socket, or a link to a regular file
# ($aside/PATH's name, which must exist).
make_odd() {
    rm -rf "$2"
    case $1 in
    fifo) mkfifo "$2" ;;
    directory) mkdir "$2" ;;
    socket) perl -MSocket -e 'socket(my $s, PF_UNIX, SOCK_STREAM, 0) or die; bind($s, sockaddr_un($ARGV[0])) or die "$!"' "$2" ;;
    link) ln -s "$aside/$(basename "$2")" "$2" ;;
    esac
    [ -e "$2" ] || [ -L "$2" ] || e2e_fail "cannot make $2 as a $1"
}

words_of() {  # what the one line says of a path of that kind
    case $1 in
    fifo) echo "it is a FIFO, not a regular file" ;;
    directory) echo "it is a directory, not a regular file" ;;
    socket) echo "it is a socket, not a regular file" ;;
    esac
}

# run NAME COMMAND...: runs it with no display, stdin from /dev/null; leaves run_status, run_out,
# run_err and run_ms. A command that hangs is stopped after 10 s and fails the test.
run() {
    local name=$1 start
    shift
    start=$(e2e_now_ms)
    env -u DISPLAY timeout 10 "$@" </dev/null >"$e2e_tmp/run.out" 2>"$e2e_tmp/run.err"
    run_status=$?
    run_ms=$(( $(e2e_now_ms) - start ))
    run_out=$(cat "$e2e_tmp/run.out")
    run_err=$(cat "$e2e_tmp/run.err")
    [ "$run_status" -ne 124 ] || e2e_fail "$name: still running after 10 s (stderr: $run_err)"
}

# refused NAME STATUS WORDS: the last run ended with STATUS within the limit, its standard error one
# line that holds WORDS.
refused() {
    [ "$run_status" -eq "$2" ] || e2e_fail "$1: status $run_status, not $2 (stderr: $run_err)"
    [ "$run_ms" -le "$limit_ms" ] || e2e_fail "$1: took $run_ms ms"
    [ "$(printf '%s\n' "$run_err" | wc -l)" -eq 1 ] && [[ "$run_err" == *"$3"* ]] \
        || e2e_fail "$1: not one line saying '$3': $run_err"
    e2e_pass "$1: one line in $run_ms ms"
}

reset_home() {
    rm -rf "$conf" "$table" "$backup" "${recordings:?}"/* "$aside"/*
}

# ---- without a display: --scores, --replay, --verify
for kind in fifo directory socket; do
    words=$(words_of $kind)
    reset_home
    make_odd $kind "$conf"
    run "settings file as a $kind, --scores" "$game" --scores
    refused "settings file as a $kind, --scores" 0 "vektrel: $conf: cannot be read: $words"

    reset_home
    make_odd $kind "$table"
    run "score table as a $kind, --scores" "$game" --scores
    refused "score table as a $kind, --scores" 1 "vektrel: cannot read the score table $table: $words"

    reset_home
    make_odd $kind "$backup"
    run "backup as a $kind, --scores" "$game" --scores
    refused "backup as a $kind, --scores" 0 "vektrel: cannot read the score table's backup $backup: $words"

    reset_home
    entry_table odd.vrec >"$table"
    make_odd $kind "$recordings/odd.vrec"
    run "an entry's recording as a $kind, --scores" "$game" --scores
    [ "$run_status" -eq 0 ] && [ "$run_ms" -le "$limit_ms" ] || e2e_fail "--scores with the recording as a $kind: status $run_status in $run_ms ms"
    [[ "$run_out" == *"unproven (cannot read script '$recordings/odd.vrec': $words)"* ]] \
        || e2e_fail "--scores does not say the $kind is no recording: $run_out"
    e2e_pass "an entry's recording as a $kind, --scores: its line says so in $run_ms ms"
    run "an entry's recording as a $kind, --replay best" "$game" --replay best
    refused "an entry's recording as a $kind, --replay best" 2 "$words"

    reset_home
    make_odd $kind "$e2e_tmp/given.vrec"
    run "--replay FILE as a $kind" "$game" --replay "$e2e_tmp/given.vrec"
    refused "--replay FILE as a $kind" 2 "vektrel: cannot replay '$e2e_tmp/given.vrec': cannot read script '$e2e_tmp/given.vrec': $words"
    run "--verify FILE as a $kind" "$sim" --verify "$e2e_tmp/given.vrec"
    refused "--verify FILE as a $kind" 2 "vektrel-sim: '$e2e_tmp/given.vrec': cannot read script '$e2e_tmp/given.vrec': $words"
done

# Links to regular files are read as the files.
reset_home
printf 'bogus-setting!\n' >"$aside/vektrel.conf"
make_odd link "$conf"
entry_table linked.vrec >"$aside/scores"
make_odd link "$table"
cp "$fixture" "$aside/linked.vrec"
make_odd link "$recordings/linked.vrec"
run "linked settings, table and recording, --scores" "$game" --scores
[ "$run_status" -eq 0 ] || e2e_fail "--scores through links: status $run_status: $run_err"
[ "$run_err" = "vektrel: $conf:1: not a setting (a setting is 'name' or 'name = value')" ] \
    || e2e_fail "the linked settings file was not read: $run_err"
[[ "$run_out" == *"tester"*"proven"* ]] && [[ "$run_out" != *unproven* ]] \
    || e2e_fail "the linked table or recording was not read: $run_out"
e2e_pass "a settings file, a table and a recording that are links are read"

rm -f "$table"
entry_table linked.vrec >"$aside/scores.bak"
make_odd link "$backup"
run "linked backup, --scores" "$game" --scores
[[ "$run_out" == *"tester"*"proven"* ]] || e2e_fail "the linked backup was not read: $run_out $run_err"
e2e_pass "a backup that is a link is read"

cp "$fixture" "$aside/given.vrec"
make_odd link "$e2e_tmp/given.vrec"
run "--verify of a link" "$sim" --verify "$e2e_tmp/given.vrec"
[ "$run_status" -eq 0 ] && [[ "$run_out" == *"proves score 32"* ]] || e2e_fail "--verify of a link: $run_status $run_out $run_err"
run "--replay of a link" "$game" --replay "$e2e_tmp/given.vrec"
# Read and found good, the replay then wants a display.
[ "$run_status" -eq 1 ] && [[ "$run_err" == *"cannot open display"* ]] || e2e_fail "--replay of a link: $run_status $run_err"
e2e_pass "--verify and --replay read a recording through a link"

# ---- the game: start-up gets to the title past each of them, which Esc then leaves
e2e_start_x 800x600
export E2E_GAME_ARGS=--window
start_and_leave() {  # NAME WORDS...: the game starts, says each of WORDS on a line, and Esc ends it
    local name=$1 started said
    shift
    started=$(e2e_now_ms)
    e2e_start_game
    # A line may come after the window does: the kept files are read off the frame's path.
    local deadline
    deadline=$(e2e_deadline 30)
    for said in "$@"; do
        until grep -q -F -- "$said" "$E2E_ERR"; do
            e2e_past "$deadline" && e2e_fail "$name: no line saying '$said' within 30 s"
            sleep 0.05
        done
    done
    e2e_key Escape
    e2e_wait_exit 10
    [ "$e2e_game_status" -eq 0 ] || e2e_fail "$name: the game ended with status $e2e_game_status"
    e2e_pass "$name: the title came and Esc left it ($(( $(e2e_now_ms) - started )) ms in all)"
}
for kind in fifo directory socket; do
    words=$(words_of $kind)
    reset_home
    make_odd $kind "$conf"
    make_odd $kind "$table"
    start_and_leave "the game with its settings file and table as a $kind" \
        "vektrel: $conf: cannot be read: $words" "vektrel: cannot read the score table $table: $words"
    reset_home
    make_odd $kind "$backup"
    start_and_leave "the game with its backup as a $kind" "vektrel: cannot read the score table's backup $backup: $words"
done
reset_home
printf 'mute\nbogus-setting!\n' >"$aside/vektrel.conf"
make_odd link "$conf"
entry_table linked.vrec >"$aside/scores"
make_odd link "$table"
start_and_leave "the game with its settings file and table as links" "vektrel: $conf:2: not a setting"
grep -q "cannot read" "$E2E_ERR" && e2e_fail "the game could not read a linked file: $(cat "$E2E_ERR")"
e2e_pass "the game reads a linked settings file and table"
