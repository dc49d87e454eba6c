# Where the window lands, with no window manager, under twm without decorations, under twm with
# title bars and under openbox (which puts windows full screen on request, as desktops' managers do): full screen exactly at 0,0 over the whole screen; the window of --window, F1 and F4
# with its frame's top-left corner (the title bar) on the screen and back in the same place on each
# toggle; -geometry WxH+X+Y giving that window its size and place, kept on the screen when it asks
# for more (the game runs on at the screen's size). Usage: test_window_place.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" "$3"
here=$(dirname "$0")

# frame_place: FRAME_X and FRAME_Y, the root position of the window's top-level ancestor (the
# window manager's frame, or the window itself with none).
frame_place() {
    local id=$e2e_window parent info
    while :; do
        parent=$(xwininfo -tree -id "$id" 2>/dev/null | awk '/Parent window id:/ {print $4}')
        [ -n "$parent" ] || e2e_fail "cannot read the window tree"
        [ "$(xwininfo -tree -id "$parent" | awk '/Parent window id:/ {print $4}')" = "" ] && break
        xwininfo -id "$parent" | grep -q '(the root window)' && break
        id=$parent
    done
    info=$(xwininfo -id "$id")
    FRAME_X=$(echo "$info" | awk '/Absolute upper-left X:/ {print $4}')
    FRAME_Y=$(echo "$info" | awk '/Absolute upper-left Y:/ {print $4}')
}

# expect_window WHAT W H [X Y]: the window reaches that size (and drawing-area place) with its
# frame's corner on the screen; its place is left in PLACE.
expect_window() {
    local what=$1 w=$2 h=$3 x=${4:--} y=${5:--}
    e2e_wait_geometry "$w" "$h" "$x" "$y" 10
    e2e_wait_frames 10 30
    e2e_geometry
    frame_place
    [ "$FRAME_X" -ge 0 ] && [ "$FRAME_Y" -ge 0 ] && [ "$FRAME_X" -lt "$E2E_SCREEN_W" ] \
        && [ "$FRAME_Y" -lt "$E2E_SCREEN_H" ] \
        || e2e_fail "$what: the frame's corner is at $FRAME_X,$FRAME_Y, off the screen"
    PLACE="$WIN_X,$WIN_Y"
    e2e_pass "$what: ${WIN_W}x${WIN_H} at $PLACE, frame at $FRAME_X,$FRAME_Y"
}

# run_case MANAGER "ARGS" W H [X Y]: the game started with ARGS; the window size and place that
# --window, F1 and F4 must give.
run_case() {
    local manager=$1 args=$2 w=$3 h=$4 x=${5:--} y=${6:--} first label
    label="$manager${args:+, $args}"
    e2e_start_bare_x 800x600
    case "$manager" in
        none) ;;
        twm) LC_ALL=C twm -display "$DISPLAY" -f "$here/twmrc" >"$e2e_tmp/twm.log" 2>&1 & e2e_twm_pid=$! ;;
        titles) LC_ALL=C twm -display "$DISPLAY" -f "$here/twmrc-titles" >"$e2e_tmp/twm.log" 2>&1 & e2e_twm_pid=$! ;;
        # A window manager that puts a window full screen on request, as desktops' do.
        openbox) openbox --sm-disable >"$e2e_tmp/twm.log" 2>&1 &
            e2e_twm_pid=$! ;;
    esac
    if [ "$manager" = openbox ]; then
        local deadline
        deadline=$(e2e_deadline 10)
        until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
            e2e_past "$deadline" && e2e_fail "openbox did not take the screen: $(cat "$e2e_tmp/twm.log")"
            sleep 0.1
        done
    elif [ "$manager" != none ]; then
        e2e_wait_twm
    fi
    E2E_GAME_ARGS=$args e2e_start_game
    case "$args" in
        *--window*) expect_window "$label: at start" "$w" "$h" "$x" "$y"; first=$PLACE; e2e_key F1 ;;
        *) first="" ;;
    esac
    e2e_wait_full_screen 10
    e2e_pass "$label: full screen, ${WIN_W}x${WIN_H} at $WIN_X,$WIN_Y"
    for key in F1 F4; do
        e2e_key "$key"
        expect_window "$label: $key" "$w" "$h" "$x" "$y"
        [ -z "$first" ] || [ "$PLACE" = "$first" ] || e2e_fail "$label: $key put the window at $PLACE, it was at $first"
        first=$PLACE
        e2e_key "$key"
        e2e_wait_full_screen 10
    done
    e2e_key Escape
    e2e_wait_exit 10
    e2e_expect_clean_exit "$label"
    e2e_stop_pid "$e2e_twm_pid"
    e2e_twm_pid=""
    e2e_stop_pid "$e2e_xvfb_pid"
    e2e_xvfb_pid=""
}

# manager | arguments | window size | drawing area's place ('-' where the manager picks it)
while IFS='|' read -r manager args w h x y; do
    run_case "$manager" "$args" "$w" "$h" "$x" "$y"
done <<'CASES'
none||640|480|80|60
none|--window|640|480|80|60
none|-geometry 300x200+50+40|300|200|50|40
none|--window -geometry 320x240+7+9|320|240|7|9
none|--window -geometry +10+20|640|480|10|20
none|-geometry 300x200-0-0|300|200|500|400
none|--window -geometry 99999x99999|800|600|0|0
none|--window -geometry 500x300+99999+99999|500|300|300|300
twm||640|480|-|-
twm|--window -geometry 300x200+50+40|300|200|50|40
titles||640|480|-|-
titles|--window|640|480|-|-
titles|-geometry 300x200+50+40|300|200|-|-
titles|--window -geometry 500x300+99999+99999|500|300|-|-
openbox||640|480|-|-
openbox|--window|640|480|-|-
openbox|--window -geometry 300x200+50+40|300|200|-|-
CASES
