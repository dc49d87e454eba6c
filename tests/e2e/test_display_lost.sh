# The X server going away under the game, on the title and in play: the game ends within seconds
# with one line of its own on standard error, naming the display, and status 1; no word of Xlib's or
# of the GL driver's comes after it.
# Usage: test_display_lost.sh GAME TIMEWARP_LIBRARY SWAP_COUNTER_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" "$3"
for where in title play; do
    : >"$E2E_ERR"
    e2e_start_x 800x600
    E2E_GAME_ARGS="--no-keep" e2e_start_game
    e2e_wait_full_screen 30
    if [ "$where" = play ]; then
        e2e_click 50 50
        e2e_wait_hud 30
    fi
    e2e_wait_frames 5 30
    shown=$DISPLAY
    e2e_stop_pid "$e2e_twm_pid"
    e2e_stop_pid "$e2e_xvfb_pid"
    e2e_twm_pid=""
    e2e_xvfb_pid=""
    e2e_wait_exit 30
    [ "$e2e_game_status" = 1 ] || e2e_fail "$where: status $e2e_game_status when the display went away, expected 1"
    last=$(grep -v -x 'vektrel: no scores or recordings are kept: --no-keep was given' "$E2E_ERR")
    [ "$last" = "vektrel: the X display '$shown' went away; the game ends" ] \
        || e2e_fail "$where: standard error when the display went away: '$last'"
    e2e_pass "$where: the display gone, the game says '$last' and ends with status 1"
done
