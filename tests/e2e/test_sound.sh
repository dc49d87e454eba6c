# Sound through SDL's disk driver, which writes the device's 16-bit stereo 48 kHz samples to a file
# as it plays them: the title is silent; play starts with the music bed, which N turns off; then a
# click fires the beam and a burst comes out soon after it; after M a click leaves the samples at
# zero; M again and a click is heard again; the minus key lowers the next beam's level. With an
# audio driver that cannot start, the game says so in one line and plays on, silent.
# Usage: test_sound.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" "$3"
e2e_start_x 800x600

SOUND=$e2e_tmp/sound.raw
BYTES_PER_SECOND=$((48000 * 4))
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$SOUND

sound_bytes() {
    stat -c %s "$SOUND" 2>/dev/null || echo 0
}

# sound_peak FROM TO: the largest sample size among the bytes FROM..TO of the file, and the offset
# in milliseconds (from FROM) of the first sample above 1000 of 32767, or - for none:
# leaves "PEAK FIRST_MS" in SOUND_PEAK.
sound_peak() {
    local from=$1 to=$2
    SOUND_PEAK=$(od -An -v -t d2 -w4 -j "$from" -N $((to - from)) "$SOUND" \
        | awk -v rate=48000 '
            { for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > peak) peak = v }
              if (first == "" && ($1 > 1000 || $1 < -1000 || $2 > 1000 || $2 < -1000)) first = sprintf("%.0f", (NR - 1) * 1000 / rate) }
            END { print peak + 0, (first == "" ? "-" : first) }')
}

# sound_settle: waits until the file has grown by a tenth of a second of sound, so that
# what was played up to now has been written.
sound_settle() {
    local start
    start=$(sound_bytes)
    local deadline
    deadline=$(e2e_deadline 5)
    while [ $(( $(sound_bytes) - start )) -lt $((BYTES_PER_SECOND / 10)) ]; do
        e2e_past "$deadline" && e2e_fail "the sound file stopped growing at $(sound_bytes) bytes"
        sleep 0.02
    done
}

# stretch_peak MS: what the next MS milliseconds play, once what was asked before has been written:
# leaves "PEAK FIRST_MS" in SOUND_PEAK.
stretch_peak() {
    local at
    sound_settle
    at=$(sound_bytes)
    sleep "$(awk -v ms="$1" 'BEGIN { print ms / 1000 + 0.2 }')"
    sound_settle
    sound_peak "$at" $((at + BYTES_PER_SECOND * $1 / 1000))
}

e2e_start_game
e2e_wait_full_screen 10
sleep 1.5
sound_settle
[ "$(sound_bytes)" -ge "$BYTES_PER_SECOND" ] || e2e_fail "only $(sound_bytes) bytes of sound after 1.5 s on the title"
sound_peak 0 "$(sound_bytes)"
[ "${SOUND_PEAK% *}" -eq 0 ] || e2e_fail "the title made a sound (peak $SOUND_PEAK)"
e2e_pass "the device plays from the start, and the title is silent"

# Rows 0..9 of a new game are empty: for some 9 s nothing but the beam and the music make a sound.
e2e_click 50 50
e2e_wait_hud 10
sleep 0.5
stretch_peak 1000
[ "${SOUND_PEAK% *}" -ge 300 ] || e2e_fail "no music in play before any shot (peak $SOUND_PEAK)"
[ "${SOUND_PEAK% *}" -le 16000 ] || e2e_fail "the music alone is loud (peak $SOUND_PEAK)"
e2e_pass "play starts with the music bed (peak ${SOUND_PEAK% *})"

e2e_key n
sleep 0.3
stretch_peak 500
[ "${SOUND_PEAK% *}" -eq 0 ] || e2e_fail "N left the music on (peak $SOUND_PEAK)"
e2e_pass "N turns the music off, and play is silent between shots"

# click_burst WHAT: clicks in the middle and leaves in SOUND_PEAK what the next 0.6 s played.
click_burst() {
    local at
    at=$(sound_bytes)
    e2e_click 50 50
    sleep 0.6
    sound_settle
    sound_peak "$at" $((at + BYTES_PER_SECOND * 6 / 10))
}

click_burst
[ "${SOUND_PEAK% *}" -ge 4000 ] || e2e_fail "a click in play made no burst (peak $SOUND_PEAK)"
# Soon after: the click waits for the game's next loop and the disk driver writes in blocks, and a
# slow machine adds to both; the latency itself is measured by bench/sound/latency_probe.cpp.
[ "${SOUND_PEAK#* }" != - ] && [ "${SOUND_PEAK#* }" -le 500 ] \
    || e2e_fail "the beam's sound began ${SOUND_PEAK#* } ms after the click, expected 500 ms at most"
[ "${SOUND_PEAK% *}" -le 31200 ] || e2e_fail "the beam's sound came within 2 % of full scale (peak ${SOUND_PEAK% *})"
e2e_pass "a click in play fires the beam with a burst (peak, ms from the click: $SOUND_PEAK)"

sleep 0.8  # the beam's sound (and any explosion it caused) is over
e2e_key m
sleep 0.1
click_burst
[ "${SOUND_PEAK% *}" -eq 0 ] || e2e_fail "a click while muted made a sound (peak $SOUND_PEAK)"
e2e_pass "after M a click leaves the samples at zero"

e2e_key M
sleep 0.1
click_burst
[ "${SOUND_PEAK% *}" -ge 4000 ] || e2e_fail "a click after M again made no burst (peak $SOUND_PEAK)"
full_peak=${SOUND_PEAK% *}
e2e_pass "M again brings the sound back (peak, ms: $SOUND_PEAK)"

# Five steps down: half the volume, a quarter of the level (-12 dB), give or take each play's variation.
sleep 0.8
e2e_key minus minus minus minus minus
sleep 0.1
click_burst
half_peak=${SOUND_PEAK% *}
[ "$half_peak" -ge 300 ] && [ $((half_peak * 100)) -le $((full_peak * 40)) ] \
    || e2e_fail "at volume 50 % the beam peaked at $half_peak against $full_peak at 100 %"
e2e_pass "the minus key lowers the sound (a beam's peak $full_peak at 100 %, $half_peak at 50 %)"

e2e_key Escape
e2e_wait_exit 10
e2e_expect_clean_exit "Esc during play with sound"
[ ! -s "$E2E_ERR" ] || e2e_fail "the game wrote on standard error: $(head -n 3 "$E2E_ERR")"
e2e_pass "Esc ends the game with status 0 and nothing on standard error"

# The options: with --no-music play is silent between shots from the start, and --volume 50 gives a
# beam a quarter of the level (-12 dB) of the one at full volume above.
rm -f "$SOUND"
E2E_GAME_ARGS="--no-music --volume 50" e2e_start_game
e2e_wait_full_screen 10
e2e_click 50 50
e2e_wait_hud 10
sleep 0.5
stretch_peak 1000
[ "${SOUND_PEAK% *}" -eq 0 ] || e2e_fail "with --no-music play made a sound before any shot (peak $SOUND_PEAK)"
click_burst
option_peak=${SOUND_PEAK% *}
[ "$option_peak" -ge 300 ] && [ $((option_peak * 100)) -le $((full_peak * 40)) ] \
    || e2e_fail "with --volume 50 the beam peaked at $option_peak against $full_peak at full volume"
e2e_key Escape
e2e_wait_exit 10
e2e_expect_clean_exit "Esc with --no-music --volume 50"
e2e_pass "--no-music keeps play silent between shots, --volume 50 lowers the beam (peak $option_peak)"

# No such audio driver: one line, and the game runs as ever.
export SDL_AUDIODRIVER=nosuchdriver
e2e_start_game
e2e_wait_full_screen 10
e2e_click 50 50
e2e_wait_hud 10
e2e_click 50 50
sleep 0.3
e2e_key Escape
e2e_wait_exit 10
e2e_expect_clean_exit "Esc with no sound"
[ "$(wc -l <"$E2E_ERR")" -eq 1 ] && grep -q -x 'vektrel: sound off: .*' "$E2E_ERR" \
    || e2e_fail "standard error with no audio driver: '$(cat "$E2E_ERR")', expected one 'vektrel: sound off:' line"
e2e_pass "with no audio driver the game plays silent and says '$(cat "$E2E_ERR")'"
