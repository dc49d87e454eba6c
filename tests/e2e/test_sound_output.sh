# An audio output that never holds the game, through SDL's disk driver and the files it writes to:
# a pipe whose reader opens it and never reads (every write blocks) still lets Esc end the game
# within 2 s with status 0; a pipe that no reader opens (the open blocks) gives one 'sound off' line
# and lets Esc end the game, and a reader that comes late gets the sound; a full disk (/dev/full) stops the sound with one 'sound off' line and
# the game plays on; a pipe whose reader goes away and comes back gives one 'sound off' line, then
# one 'sound on again', and sound in the pipe again; with the sound off from the start no thread of
# SDL's audio stays behind; and an output that cannot be opened gives SDL's reason whole.
# Usage: test_sound_output.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" "$3"
export HOME=$e2e_tmp/home XDG_CONFIG_HOME=$e2e_tmp/config XDG_DATA_HOME=$e2e_tmp/data \
    XDG_CACHE_HOME=$e2e_tmp/cache XDG_STATE_HOME=$e2e_tmp/state XDG_RUNTIME_DIR=$e2e_tmp/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
e2e_start_x 800x600
export SDL_AUDIODRIVER=disk

reader_pid=""
stop_reader() {
    e2e_stop_pid "$reader_pid"
    reader_pid=""
}
# The reader goes first, then what the harness started; the test's status is kept for the harness.
trap 'status=$?; stop_reader; (exit "$status"); e2e_cleanup' EXIT

# play_a_little: a game started, a few shots fired, the HUD up: the sound has had things to play.
play_a_little() {
    e2e_wait_full_screen 10
    e2e_click 50 50
    e2e_wait_hud 10
    for _ in 1 2 3; do
        e2e_click 50 50
        e2e_wait_frames 20 30  # a beam and its pause: 0.3 s at the display's 60 frames a second
    done
}

# sound_off_lines: how many 'vektrel: sound off: ...' lines the game wrote.
sound_off_lines() {
    grep -c -x 'vektrel: sound off: .*' "$E2E_ERR" || true
}

# A reader that opens the pipe and never reads: the driver's writes fill it and then block for good.
mkfifo "$e2e_tmp/stuck"
(exec 3<"$e2e_tmp/stuck"; exec sleep 600) &
reader_pid=$!
SDL_DISKAUDIOFILE=$e2e_tmp/stuck e2e_start_game
play_a_little
# Past the 64 KB the pipe holds, a thread of the game sleeps in its write.
deadline=$(e2e_deadline 30)
until cat /proc/"$e2e_game_pid"/task/*/wchan 2>/dev/null | tr '\0' '\n' | grep -q 'pipe_write'; do
    e2e_game_running || e2e_fail "the game ended with its output blocked"
    e2e_past "$deadline" && e2e_fail "no thread of the game blocked in a write to the pipe within 30 s"
    sleep 0.1
done
asked=$(e2e_now_ms)
e2e_key Escape
e2e_wait_exit 15
blocked_ms=$(( $(e2e_now_ms) - asked ))
e2e_expect_clean_exit "Esc with the output blocked"
stop_reader

# A pipe that no reader opens: the driver's open blocks. One 'sound off' line comes all the same, Esc
# still ends the game at once, and a reader that comes later gets the sound, with 'sound on again'.
mkfifo "$e2e_tmp/unread"
started=$(e2e_now_ms)
SDL_DISKAUDIOFILE=$e2e_tmp/unread e2e_start_game
e2e_wait_full_screen 10
deadline=$(e2e_deadline 5)
until [ "$(sound_off_lines)" -ge 1 ]; do
    e2e_past "$deadline" && e2e_fail "no 'sound off' line within 5 s of an output that never opens"
    sleep 0.05
done
line_ms=$(( $(e2e_now_ms) - started ))
[ "$(cat "$E2E_ERR")" = "vektrel: sound off: the audio output did not open within half a second" ] \
    || e2e_fail "standard error for an output that never opens: '$(cat "$E2E_ERR")'"
e2e_click 50 50
e2e_wait_hud 10
asked=$(e2e_now_ms)
e2e_key Escape
e2e_wait_exit 15
unopened_ms=$(( $(e2e_now_ms) - asked ))
e2e_expect_clean_exit "Esc with an output that never opens"
e2e_pass "an output that never opens: the line $line_ms ms after the start"

SDL_DISKAUDIOFILE=$e2e_tmp/unread e2e_start_game
e2e_wait_full_screen 10
deadline=$(e2e_deadline 5)
until [ "$(sound_off_lines)" -ge 1 ]; do
    e2e_past "$deadline" && e2e_fail "no 'sound off' line within 5 s of an output that does not open"
    sleep 0.05
done
cat "$e2e_tmp/unread" >"$e2e_tmp/late.raw" &
reader_pid=$!
deadline=$(e2e_deadline 12)
until grep -q -x 'vektrel: sound on again' "$E2E_ERR"; do
    e2e_past "$deadline" && e2e_fail "no 'sound on again' within 12 s of a late reader: '$(cat "$E2E_ERR")'"
    sleep 0.1
done
e2e_click 50 50
e2e_wait_hud 10
before=$(stat -c %s "$e2e_tmp/late.raw")
e2e_click 50 50
deadline=$(e2e_deadline 5)
loud=0
until [ "$loud" -ge 2000 ]; do
    e2e_past "$deadline" && e2e_fail "a shot with the late output peaked at $loud"
    sleep 0.2
    loud=$(od -An -v -t d2 -w4 -j "$before" "$e2e_tmp/late.raw" \
        | awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > peak) peak = v } } END { print peak + 0 }')
done
e2e_key Escape
e2e_wait_exit 5
e2e_expect_clean_exit "Esc with an output that opened late"
[ "$(wc -l <"$E2E_ERR")" -eq 2 ] || e2e_fail "standard error with an output that opened late: '$(cat "$E2E_ERR")'"
e2e_pass "an output that opens late: '$(tr '\n' '|' <"$E2E_ERR")' and a beam heard (peak $loud)"
stop_reader

# A full disk: the first write fails; one line, and play goes on.
SDL_DISKAUDIOFILE=/dev/full e2e_start_game
play_a_little
deadline=$(e2e_deadline 5)
until [ "$(sound_off_lines)" -ge 1 ]; do
    e2e_past "$deadline" && e2e_fail "no 'sound off' line within 5 s of a failing output"
    sleep 0.1
done
sleep 5  # past a try of the default output again, which fails the same way
e2e_click 50 50
e2e_game_running || e2e_fail "the game ended with its output failing"
asked=$(e2e_now_ms)
e2e_key Escape
e2e_wait_exit 15
usual_ms=$(( $(e2e_now_ms) - asked ))
e2e_expect_clean_exit "Esc after the output failed"
# An Esc with the output blocked takes no longer than this one, which no output held, the exit's
# wait of three quarters of a second for the sound to close, and a margin a loaded machine needs:
# far under the forever a blocked write would hold a game that waited for it.
[ "$blocked_ms" -le $((usual_ms + 3000)) ] \
    || e2e_fail "Esc with the output blocked took $blocked_ms ms, against $usual_ms ms with no output to wait for"
e2e_pass "with every write to the output blocked, Esc ends the game in $blocked_ms ms ($usual_ms ms with none) and status 0"
[ "$unopened_ms" -le $((usual_ms + 3000)) ] \
    || e2e_fail "Esc with an output that never opens took $unopened_ms ms, against $usual_ms ms with no output to wait for"
e2e_pass "with an output that never opens, Esc ends the game in $unopened_ms ms"
[ "$(sound_off_lines)" -eq 1 ] && [ "$(wc -l <"$E2E_ERR")" -eq 1 ] \
    || e2e_fail "standard error with a failing output: '$(cat "$E2E_ERR")', expected one 'sound off' line"
e2e_pass "a failing output gives one line, '$(cat "$E2E_ERR")', and the game plays on"

# A pipe whose reader reads a while and goes; later another one comes and reads on.
mkfifo "$e2e_tmp/pipe"
cat "$e2e_tmp/pipe" >"$e2e_tmp/first.raw" &
reader_pid=$!
SDL_DISKAUDIOFILE=$e2e_tmp/pipe e2e_start_game
play_a_little
deadline=$(e2e_deadline 5)
until [ "$(stat -c %s "$e2e_tmp/first.raw")" -ge 65536 ]; do
    e2e_past "$deadline" && e2e_fail "the first reader got $(stat -c %s "$e2e_tmp/first.raw") bytes in 5 s"
    sleep 0.1
done
stop_reader
deadline=$(e2e_deadline 5)
until [ "$(sound_off_lines)" -ge 1 ]; do
    e2e_past "$deadline" && e2e_fail "no 'sound off' line within 5 s of the reader going"
    e2e_game_running || e2e_fail "the game ended when the output's reader went"
    sleep 0.1
done
# The new reader comes once the game has let go of the old pipe end: a reader that came while it
# was still open would see the pipe's end as that end closed.
deadline=$(e2e_deadline 5)
while find "/proc/$e2e_game_pid/fd" -lname "$e2e_tmp/pipe" 2>/dev/null | grep -q .; do
    e2e_past "$deadline" && e2e_fail "the game still holds the failed output's pipe after 5 s"
    sleep 0.1
done
cat "$e2e_tmp/pipe" >"$e2e_tmp/again.raw" &
reader_pid=$!
deadline=$(e2e_deadline 12)
until grep -q -x 'vektrel: sound on again' "$E2E_ERR"; do
    e2e_past "$deadline" && e2e_fail "no 'sound on again' within 12 s of a reader back: '$(cat "$E2E_ERR")'"
    sleep 0.1
done
# The pipe's new reader hears a beam.
before=$(stat -c %s "$e2e_tmp/again.raw")
e2e_click 50 50
deadline=$(e2e_deadline 10)
loud=0
until [ "$loud" -ge 2000 ]; do
    e2e_past "$deadline" && e2e_fail "a shot after the sound came back peaked at $loud"
    sleep 0.2
    loud=$(od -An -v -t d2 -w4 -j "$before" "$e2e_tmp/again.raw" \
        | awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > peak) peak = v } } END { print peak + 0 }')
done
e2e_key Escape
e2e_wait_exit 5
e2e_expect_clean_exit "Esc after the sound came back"
[ "$(sound_off_lines)" -eq 1 ] && [ "$(grep -c -x 'vektrel: sound on again' "$E2E_ERR")" -eq 1 ] \
    && [ "$(wc -l <"$E2E_ERR")" -eq 2 ] \
    || e2e_fail "standard error with an output that came back: '$(cat "$E2E_ERR")'"
e2e_pass "an output that goes and comes back: '$(tr '\n' '|' <"$E2E_ERR")' and a beam heard (peak $loud)"
stop_reader

# No output at all: the one line, and none of SDL's audio threads (its device watcher among them)
# left running for nothing.
sdl_threads() {
    cat /proc/"$e2e_game_pid"/task/*/comm 2>/dev/null | grep '^SDL' | tr '\n' ' '
}
SDL_AUDIODRIVER=alsa AUDIODEV=nosuchcard e2e_start_game
play_a_little
# The line comes first, then SDL's audio is shut down.
deadline=$(e2e_deadline 5)
until [ "$(sound_off_lines)" -ge 1 ] && [ -z "$(sdl_threads)" ]; do
    e2e_past "$deadline" && break
    sleep 0.1
done
left=$(sdl_threads)
e2e_key Escape
e2e_wait_exit 5
e2e_expect_clean_exit "Esc with no output"
[ "$(sound_off_lines)" -eq 1 ] || e2e_fail "standard error with no output: '$(cat "$E2E_ERR")'"
[ -z "$left" ] || e2e_fail "with the sound off, SDL's threads stay: $left"
e2e_pass "with no output ('$(cat "$E2E_ERR")') no SDL thread stays behind"

# An output that cannot be opened: SDL's reason, whole, however long the file's name.
long=$e2e_tmp/no-such-folder/$(printf 'samples-%.0s' $(seq 1 30)).raw
SDL_DISKAUDIOFILE=$long e2e_start_game
e2e_wait_full_screen 10
deadline=$(e2e_deadline 5)
until [ "$(sound_off_lines)" -ge 1 ]; do
    e2e_past "$deadline" && e2e_fail "no 'sound off' line for an output that cannot be opened"
    sleep 0.1
done
e2e_key Escape
e2e_wait_exit 5
e2e_expect_clean_exit "Esc with an output that cannot be opened"
[ "$(cat "$E2E_ERR")" = "vektrel: sound off: Couldn't open $long" ] \
    || e2e_fail "standard error for an output that cannot be opened: '$(cat "$E2E_ERR")'"
e2e_pass "an output that cannot be opened gives SDL's reason whole (${#long} characters of file name)"
