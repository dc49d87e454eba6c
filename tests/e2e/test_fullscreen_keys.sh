# F1 and F4 typed faster than the window can follow: pairs and bursts of the two keys with no delay
# between them land in the mode the last key asked for, and stay there; leaving full screen always
# gives back the size the window last had, also after a burst and after the player resized it.
# Usage: test_fullscreen_keys.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" "$3"
e2e_start_x 800x600
e2e_start_game
e2e_wait_full_screen 10

window_w=640
window_h=480
mode=full

# expect_mode WHAT: the window reaches the mode in $mode and is still in it thirty frames later (half
# a second at the display's rate, longer on a loaded machine), when any request still on its way
# would have landed.
expect_mode() {
    local what=$1 pass
    for pass in 1 2; do
        if [ "$mode" = full ]; then
            e2e_wait_full_screen 10
        else
            e2e_wait_geometry "$window_w" "$window_h" - - 10
        fi
        [ "$pass" = 1 ] && e2e_wait_frames 30 30
    done
    e2e_game_running || e2e_fail "$what: the game ended"
    e2e_pass "$what: ${WIN_W}x${WIN_H} at $WIN_X,$WIN_Y ($mode)"
}

# burst KEY...: the keys typed with no delay between them; each F1 or F4 asks for the other mode.
burst() {
    local key
    e2e_focus
    xdotool key --delay 0 "$@" || e2e_fail "xdotool key $* failed"
    for key in "$@"; do
        if [ "$mode" = full ]; then mode=window; else mode=full; fi
    done
    expect_mode "$*"
}

burst F1 F4
burst F4 F1
burst F1
burst F1 F4
burst F4 F1
burst F1 F1 F1
burst F1 F1 F1
burst F1 F4 F1 F4 F1 F4 F1 F4
burst F4 F1 F4 F1 F4 F1 F4 F1 F4

# A size of the player's own, then bursts through full screen and back: that size comes back.
burst F1
xdotool windowsize "$e2e_window" 500 400 || e2e_fail "xdotool windowsize failed"
window_w=500
window_h=400
expect_mode "resized by the player"
burst F1 F4 F1
burst F4
burst F1 F1 F1 F1 F1
burst F1

e2e_key Escape
e2e_wait_exit 10
e2e_expect_clean_exit "Esc after the bursts"
e2e_pass "Esc after the bursts ends the game with status 0"
