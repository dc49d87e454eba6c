# The game's own command line: each case runs the real binary and checks its exit status, what it wrote
# on each stream, and that nothing else was written; the same table runs with no display at all and with
# an X server, where --help, --version and bad options must behave identically. A display that cannot
# be opened gives one clear line naming it, quoted, and status 1, and so does help text that cannot be
# written; the argument after -display or -geometry is its value; --window starts in the 640 x 480 window.
# Usage: test_options.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" "$3"

version=$(sed -n 's/^project(Vektrel VERSION \([0-9.]*\) .*/\1/p' "$E2E_HERE/../../CMakeLists.txt")
[ -n "$version" ] || e2e_fail "no version in CMakeLists.txt"

# case: ARGUMENTS | STATUS | STREAM the text is on | extended regex the whole text must match
# (the other stream must stay empty).
cases=(
    "--help|0|out|Usage: vektrel \[OPTION\]\.\.\..*--window.*--mute.*--no-music.*--volume N.*--reduce-flashing.*--max-fps N.*--help.*--version.*-display DISPLAY.*"
    "--version|0|out|vektrel $version"
    "--help --bogus|0|out|Usage: vektrel .*"
    "--version --help|0|out|vektrel $version"
    "--bogus|2|err|vektrel: unrecognized option '--bogus' Try 'vektrel --help' for more information\."
    "--window=1|2|err|vektrel: option '--window' doesn't allow an argument Try 'vektrel --help' for more information\."
    "--max-fps|2|err|vektrel: option '--max-fps' requires an argument Try 'vektrel --help' for more information\."
    "--max-fps -5|2|err|vektrel: invalid frame cap '-5' for '--max-fps' \(a whole number from 0 to 1000\) Try .*"
    "--max-fps=1001|2|err|vektrel: invalid frame cap '1001' for '--max-fps' .*"
    "--max-fps 6x|2|err|vektrel: invalid frame cap '6x' for '--max-fps' .*"
    "--mute --bogus|2|err|vektrel: unrecognized option '--bogus' Try .*"
    "--no-music=yes|2|err|vektrel: option '--no-music' doesn't allow an argument Try .*"
    "--volume|2|err|vektrel: option '--volume' requires an argument Try 'vektrel --help' for more information\."
    "--volume 101|2|err|vektrel: invalid volume '101' for '--volume' \(a whole number from 0 to 100\) Try .*"
    "--volume=-1|2|err|vektrel: invalid volume '-1' for '--volume' .*"
    "--volume 5%|2|err|vektrel: invalid volume '5%' for '--volume' .*"
    "--volume 50 --no-music --bogus|2|err|vektrel: unrecognized option '--bogus' Try .*"
    "-display|2|err|vektrel: option '-display' requires an argument Try .*"
    "--board|2|err|vektrel: option '--board' requires an argument Try 'vektrel --help' for more information\."
    "--board ftp://board.example|2|err|vektrel: option '--board' needs an http:// or https:// address, not 'ftp://board.example' Try .*"
    "--board=board.example:8080|2|err|vektrel: option '--board' needs an http:// or https:// address, not 'board.example:8080' Try .*"
    "--board=|2|err|vektrel: option '--board' needs an http:// or https:// address Try .*"
    "--replay|2|err|vektrel: option '--replay' requires an argument Try 'vektrel --help' for more information\."
    "--replay=|2|err|vektrel: option '--replay' needs a recording's file name Try .*"
    "--replay /nonexistent/game.vrec|2|err|vektrel: cannot replay '/nonexistent/game.vrec': cannot read script '/nonexistent/game.vrec': No such file or directory"
    "--replay /dev/null|2|err|vektrel: cannot replay '/dev/null': cannot read script '/dev/null': it is a device, not a regular file"
    # A path is shown quoted whatever it holds: a terminal's escape as '?', a long one whole.
    "--replay "$'/nonexistent/\e]2;x\a'"|2|err|vektrel: cannot replay '/nonexistent/[?]]2;x[?]': cannot read script '/nonexistent/[?]]2;x[?]': No such file or directory"
    # -h and -v as users expect; any other word or single-dash option is an error, not GLUT's to ignore.
    "-h|0|out|Usage: vektrel \[OPTION\]\.\.\..*--window.*"
    "-v|0|out|vektrel $version"
    "-h --bogus|0|out|Usage: vektrel .*"
    "-iconic -sync --version|0|out|vektrel $version"
    "help|2|err|vektrel: unexpected argument 'help' \(the game takes options only\) Try 'vektrel --help' for more information\."
    "--mute play|2|err|vektrel: unexpected argument 'play' .*"
    "-window|2|err|vektrel: unrecognized option '-window' Try 'vektrel --help' for more information\."
    "-x|2|err|vektrel: unrecognized option '-x' Try .*"
    "-help|2|err|vektrel: unrecognized option '-help' Try .*"
    "-- --window|2|err|vektrel: unrecognized option '--window' Try .*"
    "--replay /nonexistent/a-folder-name-well-past-forty-characters/game.vrec|2|err|vektrel: cannot replay '/nonexistent/a-folder-name-well-past-forty-characters/game.vrec': cannot read script '/nonexistent/a-folder-name-well-past-forty-characters/game.vrec': No such file or directory"
)

# run_case DISPLAY_VALUE CASE: runs the case with DISPLAY set to the value ('-' for unset).
run_case() {
    local display=$1 row=$2 args status stream pattern out err got text other
    IFS='|' read -r args status stream pattern <<<"$row"
    out=$e2e_tmp/case.out
    err=$e2e_tmp/case.err
    # A case that ends at once ends within the limit on any machine; one that opened a display by
    # mistake would play on, and is stopped there.
    # shellcheck disable=SC2086
    if [ "$display" = - ]; then
        timeout -k 5 60 env -u DISPLAY "$E2E_GAME" $args >"$out" 2>"$err" </dev/null
    else
        timeout -k 5 60 env DISPLAY="$display" "$E2E_GAME" $args >"$out" 2>"$err" </dev/null
    fi
    got=$?
    [ "$got" != 124 ] || e2e_fail "'$args' (DISPLAY $display): still running after 60 s"
    [ "$got" = "$status" ] || e2e_fail "'$args' (DISPLAY $display): status $got, expected $status"
    if [ "$stream" = out ]; then text=$(tr '\n' ' ' <"$out"); other=$err; else text=$(tr '\n' ' ' <"$err"); other=$out; fi
    text=${text% }
    [[ "$text" =~ ^${pattern}$ ]] || e2e_fail "'$args' (DISPLAY $display): std$stream is '$text'"
    [ ! -s "$other" ] || e2e_fail "'$args' (DISPLAY $display): the other stream holds '$(head -c 200 "$other")'"
}

for row in "${cases[@]}"; do
    run_case - "$row"
done
e2e_pass "${#cases[@]} option cases behave as the table says with no display at all"

# --help and --version whose text cannot be written: status 1 and one line saying so, for the game
# and the replay tool alike, into a full disk and into a standard output closed at start.
# sink: WHERE standard output goes | the reason the line must give
sinks=(
    "full|No space left on device"
    "closed|Bad file descriptor"
)
sim=$(dirname "$E2E_GAME")/vektrel-sim
for program in "$E2E_GAME" "$sim"; do
    name=$(basename "$program")
    for option in --help --version; do
        for sink in "${sinks[@]}"; do
            where=${sink%%|*}
            reason=${sink#*|}
            if [ "$where" = full ]; then
                env -u DISPLAY "$program" "$option" >/dev/full 2>"$e2e_tmp/sink.err"
            else
                env -u DISPLAY "$program" "$option" >&- 2>"$e2e_tmp/sink.err"
            fi
            got=$?
            [ "$got" = 1 ] || e2e_fail "$name $option into a $where standard output: status $got, expected 1"
            [ "$(cat "$e2e_tmp/sink.err")" = "$name: cannot write to standard output: $reason" ] \
                || e2e_fail "$name $option into a $where standard output: stderr is '$(cat "$e2e_tmp/sink.err")'"
        done
    done
done
e2e_pass "--help and --version that cannot be written end with status 1 and one line"

# The same mistake is worded the same by the game and the replay tool.
# case: the game's arguments | the tool's | the words both give after "NAME: " (NAME in them too)
same_words=(
    "--bogus|--bogus|unrecognized option '--bogus'
Try 'NAME --help' for more information."
    "-x|-x|unrecognized option '-x'
Try 'NAME --help' for more information."
    "--max-fps|--seed|option 'OPTION' requires an argument
Try 'NAME --help' for more information."
)
for row in "${same_words[@]}"; do
    IFS='|' read -r -d '' game_args sim_args words <<<"$row"
    words=${words%$'\n'}
    for side in game sim; do
        if [ "$side" = game ]; then program=$E2E_GAME args=$game_args; else program=$sim args=$sim_args; fi
        name=$(basename "$program")
        expected="$name: ${words//NAME/$name}"
        expected=${expected//OPTION/$args}
        env -u DISPLAY "$program" $args </dev/null >"$e2e_tmp/words.out" 2>"$e2e_tmp/words.err"
        got=$?
        [ "$got" = 2 ] || e2e_fail "$name $args: status $got, expected 2"
        [ "$(cat "$e2e_tmp/words.err")" = "$expected" ] \
            || e2e_fail "$name $args: standard error is '$(cat "$e2e_tmp/words.err")', expected '$expected'"
    done
done
for program in "$E2E_GAME" "$sim"; do
    [ "$(env -u DISPLAY "$program" -h)" = "$(env -u DISPLAY "$program" --help)" ] || e2e_fail "$(basename "$program") -h is not its --help"
    [ "$(env -u DISPLAY "$program" -v)" = "$(env -u DISPLAY "$program" --version)" ] || e2e_fail "$(basename "$program") -v is not its --version"
done
e2e_pass "the game and the replay tool word the same mistakes the same, and both take -h and -v"

# A display that is not there: one line naming it, status 1, nothing else; the same with no DISPLAY.
e2e_free_displays 2
none=${E2E_FREE_DISPLAYS[0]}
other=${E2E_FREE_DISPLAYS[1]}
for display in - "$none" "nosuchhost.invalid:0"; do
    shown=$display
    [ "$display" = - ] && shown=""
    run_case "$display" " |1|err|vektrel: cannot open display '${shown//./\\.}' \(an X display is needed; is DISPLAY set\?\)"
done
run_case "$none" "--mute -display $other|1|err|vektrel: cannot open display '$other' .*"
# The argument after -display or -geometry is its value whatever it looks like, as GLUT takes it; what
# follows a -geometry's value is no display of GLUT's, but a stray word.
run_case "$none" "-geometry -display|1|err|vektrel: cannot open display '$none' .*"
run_case "$none" "-geometry -display $other|2|err|vektrel: unexpected argument '$other' .*"
run_case - "-display -geometry|1|err|vektrel: cannot open display '-geometry' .*"
run_case - "-geometry --window -display $other|1|err|vektrel: cannot open display '$other' .*"
e2e_pass "a display that cannot be opened gives one line naming it and status 1"

# The name is quoted as every other message quotes what it was given: no terminal escape reaches the
# terminal, and a name of any length gives a short line.
long_name=$(printf 'x%.0s' $(seq 1 131000))
run_case $'\e]2;x\a:9' " |1|err|vektrel: cannot open display '\?\]2;x\?:9' .*"
run_case "$long_name" " |1|err|vektrel: cannot open display '$(printf 'x%.0s' $(seq 1 40))\.\.\.' \(an X display is needed; is DISPLAY set\?\)"
e2e_pass "the display's name is shown quoted, printable and cut short"

e2e_start_x 800x600
for row in "${cases[@]}"; do
    run_case "$DISPLAY" "$row"
done
e2e_pass "the same cases with a display give the same streams and statuses"

# --window: the 640 x 480 window at start, and F1 then goes to full screen.
E2E_GAME_ARGS="--window --mute"
e2e_start_game
e2e_wait_geometry 640 480 - - 10
e2e_wait_frames 30 30
e2e_geometry
[ "$WIN_W" = 640 ] && [ "$WIN_H" = 480 ] || e2e_fail "--window: the window became ${WIN_W}x${WIN_H}"
e2e_key F1
e2e_wait_full_screen 10
e2e_key Escape
e2e_wait_exit 10
e2e_expect_clean_exit "--window"
e2e_pass "--window starts in a 640x480 window and F1 then gives full screen"
