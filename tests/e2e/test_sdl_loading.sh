# SDL off the start-up path: the game's binary does not link SDL2; the game loads it once running
# (the window is up); where the library cannot be opened at all the game plays as ever, silent,
# with one line on standard error and no word from the gamepad; and a sound device whose opening
# never ends neither holds the game back nor keeps Esc from ending it.
# Usage: test_sdl_loading.sh GAME TIMEWARP_LIBRARY NO_SDL_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
no_sdl=$3
[ -f "$no_sdl" ] || e2e_fail "no library at '$no_sdl'"
command -v readelf >/dev/null || e2e_fail "readelf is missing"

needed=$(readelf -d "$E2E_GAME" | awk '/\(NEEDED\)/ {print $NF}' | tr -d '[]')
[ -n "$needed" ] || e2e_fail "readelf lists no library the game needs"
! printf '%s\n' "$needed" | grep -q -i sdl || e2e_fail "the game links SDL: $(printf '%s ' $needed)"
e2e_pass "the game's binary needs no SDL library ($(printf '%s\n' "$needed" | wc -l) libraries)"

e2e_start_x 800x600

# sdl_mapped: the running game has SDL's library mapped.
sdl_mapped() {
    grep -q 'libSDL2-2\.0\.so\.0' "/proc/$e2e_game_pid/maps" 2>/dev/null
}

e2e_start_game
e2e_wait_full_screen 10
deadline=$(e2e_deadline 5)
until sdl_mapped; do
    e2e_past "$deadline" && e2e_fail "SDL was not loaded within 5 s of the window"
    sleep 0.05
done
e2e_key Escape
e2e_wait_exit 10
e2e_expect_clean_exit "Esc on the title"
[ ! -s "$E2E_ERR" ] || e2e_fail "the game wrote on standard error: $(head -n 3 "$E2E_ERR")"
e2e_pass "with SDL installed the game loads it once running and says nothing"

# No SDL library on the system: the title, a game, M, Esc, as ever.
LD_PRELOAD=$no_sdl e2e_start_game
e2e_wait_full_screen 10
e2e_click 50 50
e2e_wait_hud 10
e2e_click 50 50
e2e_key m
e2e_click 50 50
sleep 0.3
sdl_mapped && e2e_fail "SDL's library was mapped where it could not be opened"
e2e_key Escape
e2e_wait_exit 10
e2e_expect_clean_exit "Esc with no SDL library"
e2e_expect_lines "$E2E_FPS_LINE" 1 "Esc with no SDL library"
[ "$(wc -l <"$E2E_ERR")" -eq 1 ] && grep -q -x 'vektrel: sound off: libSDL2-2\.0\.so\.0: .*' "$E2E_ERR" \
    || e2e_fail "standard error with no SDL library: '$(cat "$E2E_ERR")', expected one 'vektrel: sound off:' line"
e2e_pass "with no SDL library the game plays silent and says '$(cat "$E2E_ERR")'"

# A device that never finishes opening: the disk driver's file is a pipe with no reader, so SDL's
# open of it blocks for good. The game plays meanwhile, and Esc ends it within the exit's wait.
mkfifo "$e2e_tmp/no-reader"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$e2e_tmp/no-reader e2e_start_game
e2e_wait_full_screen 10
e2e_click 50 50
e2e_wait_hud 10
e2e_click 50 50
sleep 0.3
e2e_key Escape
e2e_wait_exit 5
e2e_expect_clean_exit "Esc with the sound device still opening"
e2e_expect_lines "$E2E_FPS_LINE" 1 "Esc with the sound device still opening"
e2e_pass "with the sound device still opening the game plays, and Esc ends it with status 0"
