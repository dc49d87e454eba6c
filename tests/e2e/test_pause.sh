# Pausing in place on the real game: Space during play freezes the picture with "Paused" in white in
# the middle and the game then uses next to no processor time; the Pause key resumes it (the picture
# moves again) and pauses it again; Space on the title does nothing. Esc then prints the frame-rate
# line once and ends with status 0. A key held down acts once, not at every repeat of the keyboard.
# Usage: test_pause.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" "$3"
e2e_start_x 800x600
e2e_start_game
e2e_wait_full_screen 10
e2e_wait_frames 5 30

# same_pictures A B: whether two shots hold the same pixels.
same_pictures() {
    cmp -s "$e2e_tmp/$1.ppm" "$e2e_tmp/$2.ppm"
}

# cpu_ticks: the processor time the game has used so far, in clock ticks (user + system, all threads).
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$e2e_game_pid/stat"
}

e2e_key space
e2e_wait_frames 10 30
e2e_shot title
e2e_expect_no_hud "Space on the title"
e2e_expect_orange 200 "Space on the title"
e2e_pass "Space on the title does nothing"

e2e_click 50 50
e2e_wait_hud 10
e2e_wait_frames 20 30
e2e_key space
e2e_wait_paused 30 "paused"
cp "$E2E_SHOT" "$e2e_tmp/paused1.ppm"
# A stretch in which nothing may move.
sleep 1
e2e_shot paused2
same_pictures paused1 paused2 || e2e_fail "the picture changed while paused"
e2e_pass "Space pauses play: the picture stands still with the caption ($E2E_COUNT white pixels) in the middle"

# Processor use while paused: a property, not a speed test; the bound is far above what is expected.
hz=$(getconf CLK_TCK)
seconds=5
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)
share=$(awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.3f", t / hz / s }')
awk -v share="$share" 'BEGIN { exit !(share < 0.1) }' \
    || e2e_fail "paused, the game used $share of a core over ${seconds}s, expected under 0.1"
e2e_expect_lines ".*" 0 "paused"
e2e_pass "paused, the game used $share of a core ($((after - before)) ticks of 1/$hz s over ${seconds}s)"

e2e_key Pause
e2e_wait_frames 10 30
e2e_shot running1
e2e_wait_frames 10 30
e2e_shot running2
same_pictures running1 running2 && e2e_fail "the picture stood still after the Pause key"
e2e_caption_pixels
[ "$E2E_COUNT" -lt 100 ] || e2e_fail "running again: $E2E_COUNT white pixels in the middle, the caption still up"
e2e_pass "the Pause key resumes play"

e2e_key Pause
e2e_wait_paused 30 "the Pause key again"
cp "$E2E_SHOT" "$e2e_tmp/paused3.ppm"
sleep 0.5
e2e_shot paused4
same_pictures paused3 paused4 || e2e_fail "the picture changed after the second Pause key"
e2e_pass "the Pause key pauses play again"

# A key held down past the keyboard's repeat delay (the server repeats a held key some 25 times a
# second after 0.66 s) is one press: from running, the game pauses at the press and stays paused
# while the key is held and after it is let go. Space comes through GLUT, Pause through the watcher.
# hold_key KEY RESUME_KEY
hold_key() {
    e2e_key "$2"
    e2e_wait_frames 10 30
    e2e_focus
    xdotool keydown "$1" || e2e_fail "xdotool keydown failed"
    e2e_wait_paused 30 "$1 held down"
    # Held past the repeat delay: the repeats come in the shots' stretch.
    sleep 1.2
    e2e_shot held1
    sleep 0.4
    e2e_shot held2
    xdotool keyup "$1" || e2e_fail "xdotool keyup failed"
    same_pictures held1 held2 || e2e_fail "the picture moved while $1 was held: its repeats toggled the pause"
    sleep 0.5
    e2e_shot held3
    same_pictures held1 held3 || e2e_fail "the picture moved after a long press of $1"
    e2e_pass "$1 held down pauses once and not again at every repeat of the key"
}
hold_key space Pause
hold_key Pause space

e2e_key Escape
e2e_wait_exit 10
e2e_expect_clean_exit "Esc while paused"
e2e_expect_lines "$E2E_FPS_LINE" 1 "Esc while paused"
e2e_pass "Esc while paused prints '$(head -n 1 "$E2E_OUT")' once and ends with status 0"
