# Harness of the end-to-end tests, sourced by each test_*.sh: an X server and a window manager of the
# test's own, the real game started in it, xdotool to drive it and xwd to look at it. Everything it
# starts is stopped by PID when the test ends, pass or fail.
#
# A test calls e2e_init with the game binary, the time-warp library and (for e2e_wait_frames) the
# swap counter library, then e2e_start_x, then
# e2e_start_game (e2e_start_bare_x in place of e2e_start_x for a server with no window manager).
# Checks that fail call e2e_fail, which prints why, the game's output, and exits 1.

set -u

E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_WINDOW_NAME="Vektrel by Quenmarr"

e2e_xvfb_pid=""
e2e_twm_pid=""
e2e_game_pid=""
e2e_cover_pid=""
e2e_game_status=""
e2e_window=""
e2e_tmp=""

# ---- lifetime ------------------------------------------------------------------------------------

# shellcheck source=../support/stop_pid.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/stop_pid.sh"
e2e_stop_pid() {
    stop_pid "$1"
}

e2e_cleanup() {
    local status=$?
    # The game and any other client first, then the window manager, then the server they talk to.
    e2e_stop_pid "$e2e_game_pid"
    e2e_stop_pid "$e2e_cover_pid"
    e2e_stop_pid "$e2e_twm_pid"
    e2e_stop_pid "$e2e_xvfb_pid"
    if [ -n "$e2e_tmp" ] && [ -d "$e2e_tmp" ]; then
        if [ "$status" -ne 0 ] && [ -n "${E2E_KEEP_FAILED:-}" ]; then
            echo "e2e: files kept in $e2e_tmp" >&2
        else
            rm -rf "$e2e_tmp"
        fi
    fi
    exit "$status"
}

# e2e_init GAME_BINARY TIMEWARP_LIBRARY [SWAP_COUNTER_LIBRARY]
e2e_init() {
    E2E_GAME=$1
    E2E_TIMEWARP_LIB=${2:-}
    E2E_SWAP_LIB=${3:-}
    [ -x "$E2E_GAME" ] || { echo "e2e: no game binary at '$E2E_GAME'" >&2; exit 1; }
    for tool in Xvfb twm xdotool xwininfo xprop xwd xlogo xwdtopnm pamfile pamcut pnmtoplainpnm; do
        command -v "$tool" >/dev/null 2>&1 || { echo "e2e: '$tool' is missing (tools/install-deps.sh test)" >&2; exit 1; }
    done
    e2e_tmp=$(mktemp -d "${TMPDIR:-/tmp}/vektrel-e2e.XXXXXX")
    # Everything the test starts gets a home of the test's own: the real one is never read or written.
    mkdir -p "$e2e_tmp/home/.config" "$e2e_tmp/home/.cache" "$e2e_tmp/home/.local/share" \
        "$e2e_tmp/home/.local/state" "$e2e_tmp/run"
    chmod 700 "$e2e_tmp/run"
    export HOME=$e2e_tmp/home XDG_CONFIG_HOME=$e2e_tmp/home/.config XDG_CACHE_HOME=$e2e_tmp/home/.cache \
        XDG_DATA_HOME=$e2e_tmp/home/.local/share XDG_STATE_HOME=$e2e_tmp/home/.local/state \
        XDG_RUNTIME_DIR=$e2e_tmp/run
    # What the game keeps (scores, recordings) lands here.
    E2E_HOME=$HOME
    E2E_DATA=$XDG_DATA_HOME/vektrel
    E2E_OUT=$e2e_tmp/stdout
    E2E_ERR=$e2e_tmp/stderr
    E2E_SWAPS=$e2e_tmp/swaps
    trap e2e_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -n "$e2e_tmp" ]; then
        [ -f "$E2E_OUT" ] && { echo "--- game stdout:" >&2; cat "$E2E_OUT" >&2; }
        [ -f "$E2E_ERR" ] && [ -s "$E2E_ERR" ] && { echo "--- game stderr:" >&2; tail -n 20 "$E2E_ERR" >&2; }
    fi
    exit 1
}

e2e_pass() {
    echo "ok: $*"
}

# e2e_start_bare_x [WIDTHxHEIGHT [resets]]: an Xvfb on a display it picks itself, with no window
# manager: requests such as minimising then reach nobody. With "resets", the server resets whenever
# its last client leaves, as a server started for one program does.
e2e_start_bare_x() {
    local geometry=${1:-800x600}
    local fdfile=$e2e_tmp/display
    local keep=(-noreset)
    [ "${2:-}" = resets ] && keep=()
    Xvfb -displayfd 3 -screen 0 "${geometry}x24" -nolisten tcp "${keep[@]}" 3>"$fdfile" 2>"$e2e_tmp/xvfb.log" &
    e2e_xvfb_pid=$!
    # A loaded machine running several tests' servers at once can take some seconds to bring one up.
    local deadline
    deadline=$(e2e_deadline 30)
    # The display's number is ready once its whole line is written.
    until grep -q -x '[0-9][0-9]*' "$fdfile" 2>/dev/null; do
        kill -0 "$e2e_xvfb_pid" 2>/dev/null || e2e_fail "Xvfb did not start: $(tail -n 5 "$e2e_tmp/xvfb.log")"
        e2e_past "$deadline" && break
        sleep 0.1
    done
    grep -q -x '[0-9][0-9]*' "$fdfile" 2>/dev/null || e2e_fail "Xvfb gave no display in 30 s: $(tail -n 5 "$e2e_tmp/xvfb.log")"
    export DISPLAY=":$(grep -x '[0-9][0-9]*' "$fdfile" | head -n 1)"
    E2E_SCREEN_W=${geometry%x*}
    E2E_SCREEN_H=${geometry#*x}
}

# e2e_free_displays COUNT: leaves in E2E_FREE_DISPLAYS that many local display names (":N") that no X
# server on this machine holds now: no lock file, no socket in /tmp/.X11-unix, none of that name in
# the abstract namespace. For the cases of a display that cannot be opened; a fixed number could be
# another program's server, which the game would then start on.
e2e_free_displays() {
    local want=$1 n=100 sockets
    sockets=$(awk '{print $NF}' /proc/net/unix 2>/dev/null)
    E2E_FREE_DISPLAYS=()
    while [ "${#E2E_FREE_DISPLAYS[@]}" -lt "$want" ]; do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ] \
            && ! grep -q -x -F -- "@/tmp/.X11-unix/X$n" <<<"$sockets"; then
            E2E_FREE_DISPLAYS+=(":$n")
        fi
        n=$((n + 1))
        [ "$n" -lt 30000 ] || e2e_fail "no free display number between 100 and 30000"
    done
}

# e2e_start_x [WIDTHxHEIGHT]: an Xvfb on a display it picks itself, and twm managing it.
e2e_start_x() {
    e2e_start_bare_x "$@"
    LC_ALL=C twm -display "$DISPLAY" -f "$E2E_HERE/twmrc" >"$e2e_tmp/twm.log" 2>&1 &
    e2e_twm_pid=$!
    e2e_wait_twm
}

# e2e_wait_twm: waits until the twm in e2e_twm_pid owns the screen, which it does once it has created
# its own (unmapped) windows on the root.
e2e_wait_twm() {
    local deadline
    deadline=$(e2e_deadline 30)
    until e2e_past "$deadline"; do
        if xwininfo -root -children 2>/dev/null | grep -q 'children:' \
            && ! xwininfo -root -children | grep -q ' 0 children'; then
            return 0
        fi
        kill -0 "$e2e_twm_pid" 2>/dev/null || e2e_fail "twm did not start: $(cat "$e2e_tmp/twm.log")"
        sleep 0.1
    done
    e2e_fail "twm did not take the screen in 30 s"
}

# e2e_start_game [TIMEWARP]: the game with stdout and stderr to files; with a factor, its monotonic
# clock runs that many times faster. E2E_GAME_ARGS, when set, are the game's command-line arguments.
# With the swap counter given to e2e_init, every frame the game shows is counted (e2e_wait_frames).
e2e_start_game() {
    local warp=${1:-} libraries=${LD_PRELOAD:-}
    local preload=()
    if [ -n "$warp" ]; then
        [ -f "$E2E_TIMEWARP_LIB" ] || e2e_fail "no time-warp library at '$E2E_TIMEWARP_LIB'"
        libraries=$E2E_TIMEWARP_LIB
        preload=(VEKTREL_TIMEWARP="$warp")
    fi
    rm -f "$E2E_SWAPS"
    if [ -n "$E2E_SWAP_LIB" ]; then
        [ -f "$E2E_SWAP_LIB" ] || e2e_fail "no swap counter library at '$E2E_SWAP_LIB'"
        libraries="$libraries${libraries:+ }$E2E_SWAP_LIB"
        preload+=(VEKTREL_SWAP_LOG="$E2E_SWAPS" VEKTREL_SWAP_LOG_EVERY_MS=0)
    fi
    [ -z "$libraries" ] || preload+=(LD_PRELOAD="$libraries")
    # shellcheck disable=SC2086
    env LP_NUM_THREADS=2 "${preload[@]}" "$E2E_GAME" ${E2E_GAME_ARGS:-} >"$E2E_OUT" 2>"$E2E_ERR" &
    e2e_game_pid=$!
    e2e_game_status=""
    e2e_find_window
}

# ---- the game's process and output ---------------------------------------------------------------

# e2e_now_ms: the wall clock in milliseconds (the harness itself is never time-warped).
e2e_now_ms() {
    local t=$EPOCHREALTIME
    echo $(( ${t/[.,]/} / 1000 ))
}

# e2e_deadline SECONDS: the wall-clock millisecond at which a wait of that many seconds ends.
e2e_deadline() {
    awk -v now="$(e2e_now_ms)" -v s="$1" 'BEGIN { printf "%.0f\n", now + s * 1000 }'
}

e2e_past() {
    [ "$(e2e_now_ms)" -ge "$1" ]
}

# e2e_wait_exit SECONDS: waits for the game to end; its status is then in e2e_game_status.
e2e_wait_exit() {
    local timeout=$1 deadline
    deadline=$(e2e_deadline "$timeout")
    while kill -0 "$e2e_game_pid" 2>/dev/null; do
        e2e_past "$deadline" && e2e_fail "the game still runs after ${timeout}s"
        sleep 0.05
    done
    wait "$e2e_game_pid"
    e2e_game_status=$?
    e2e_game_pid=""
}

e2e_game_running() {
    [ -n "$e2e_game_pid" ] && kill -0 "$e2e_game_pid" 2>/dev/null
}

# e2e_frames: how many frames the game has shown so far (the swap counter's count; 0 before the first).
e2e_frames() {
    local line
    line=$(cat "$E2E_SWAPS" 2>/dev/null)
    case "$line" in
        "swaps "*) line=${line#swaps }; echo "${line%% *}" ;;
        *) echo 0 ;;
    esac
}

# e2e_wait_frames COUNT SECONDS: waits until the game has shown COUNT frames more than when called.
# An input sent before the call has then been handled (the game reads its events before each frame),
# and what it changed has been drawn, however slowly a loaded machine runs the game.
e2e_wait_frames() {
    local count=$1 timeout=$2 start deadline
    [ -n "$E2E_SWAP_LIB" ] || e2e_fail "e2e_wait_frames needs the swap counter (e2e_init's third argument)"
    start=$(e2e_frames)
    deadline=$(e2e_deadline "$timeout")
    while [ "$(e2e_frames)" -lt $((start + count)) ]; do
        e2e_game_running || e2e_fail "the game ended while $count frames were awaited"
        e2e_past "$deadline" && e2e_fail "the game showed $(( $(e2e_frames) - start )) frames in ${timeout}s, $count awaited"
        sleep 0.02
    done
}

# e2e_count_lines REGEX: how many lines of the game's stdout match (extended regex, whole line).
e2e_count_lines() {
    grep -c -E -x -- "$1" "$E2E_OUT" 2>/dev/null || true
}

# e2e_wait_line REGEX SECONDS [COUNT]: waits until COUNT (default 1) lines of stdout match.
e2e_wait_line() {
    local regex=$1 timeout=$2 count=${3:-1} deadline
    deadline=$(e2e_deadline "$timeout")
    while [ "$(e2e_count_lines "$regex")" -lt "$count" ]; do
        e2e_past "$deadline" && e2e_fail "no line '$regex' (#$count) on stdout within ${timeout}s"
        if ! e2e_game_running && [ "$(e2e_count_lines "$regex")" -lt "$count" ]; then
            e2e_fail "the game ended before printing '$regex' (#$count)"
        fi
        sleep 0.05
    done
}

# ---- the window ----------------------------------------------------------------------------------

e2e_find_window() {
    local ids deadline
    deadline=$(e2e_deadline 15)
    until e2e_past "$deadline"; do
        ids=$(xdotool search --name "^${E2E_WINDOW_NAME}\$" 2>/dev/null)
        if [ -n "$ids" ]; then
            e2e_window=$(echo "$ids" | head -n 1)
            return 0
        fi
        e2e_game_running || e2e_fail "the game ended before its window appeared"
        sleep 0.1
    done
    e2e_fail "no window named '$E2E_WINDOW_NAME' within 15s"
}

# e2e_geometry: sets WIN_X, WIN_Y (root coordinates), WIN_W, WIN_H of the game's window.
e2e_geometry() {
    local info
    info=$(xwininfo -id "$e2e_window" 2>/dev/null) || e2e_fail "the game's window is gone"
    WIN_X=$(echo "$info" | awk '/Absolute upper-left X:/ {print $4}')
    WIN_Y=$(echo "$info" | awk '/Absolute upper-left Y:/ {print $4}')
    WIN_W=$(echo "$info" | awk '/^ *Width:/ {print $2}')
    WIN_H=$(echo "$info" | awk '/^ *Height:/ {print $2}')
}

# e2e_wait_geometry W H X Y SECONDS: waits until the window has that size and place ('-' for any).
e2e_wait_geometry() {
    local w=$1 h=$2 x=$3 y=$4 timeout=$5 deadline
    deadline=$(e2e_deadline "$timeout")
    until e2e_past "$deadline"; do
        e2e_geometry
        if { [ "$w" = - ] || [ "$WIN_W" = "$w" ]; } && { [ "$h" = - ] || [ "$WIN_H" = "$h" ]; } \
            && { [ "$x" = - ] || [ "$WIN_X" = "$x" ]; } && { [ "$y" = - ] || [ "$WIN_Y" = "$y" ]; }; then
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "window is ${WIN_W}x${WIN_H} at ${WIN_X},${WIN_Y}; expected ${w}x${h} at ${x},${y}"
}

# e2e_wait_full_screen SECONDS: waits until the window covers the whole screen of the X server.
e2e_wait_full_screen() {
    e2e_wait_geometry "$E2E_SCREEN_W" "$E2E_SCREEN_H" 0 0 "$1"
}

# e2e_wm_state: the ICCCM state the window manager gave the window (Normal, Iconic or Withdrawn).
e2e_wm_state() {
    xprop -id "$e2e_window" WM_STATE 2>/dev/null | awk '/window state:/ {print $3}'
}

# e2e_wait_wm_state STATE SECONDS
e2e_wait_wm_state() {
    local want=$1 timeout=$2 state="" deadline
    deadline=$(e2e_deadline "$timeout")
    until e2e_past "$deadline"; do
        state=$(e2e_wm_state)
        [ "$state" = "$want" ] && return 0
        sleep 0.1
    done
    e2e_fail "window state is '$state', expected '$want'"
}

# e2e_focus: pointer into the window and keyboard focus on it; keys reach the game only then.
e2e_focus() {
    e2e_geometry
    # (no --sync: it waits for a movement that never comes when the pointer is already there)
    xdotool mousemove $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H / 2)) 2>/dev/null
    xdotool windowfocus --sync "$e2e_window" 2>/dev/null || e2e_fail "cannot focus the game's window"
    local focus
    focus=$(xdotool getwindowfocus 2>/dev/null)
    [ "$focus" = "$e2e_window" ] || e2e_fail "the focus is on window $focus, not the game's $e2e_window"
}

# e2e_key KEY...: focuses the window, then types the keys as a keyboard would (XTEST).
e2e_key() {
    e2e_focus
    xdotool key "$@" || e2e_fail "xdotool key $* failed"
}

# e2e_press [FX FY]: the pointer to a fraction (in per cent) of the window, the middle by default,
# and the left button pressed there; e2e_release lets it go. (xdotool's own click holds the button
# some 100 ms, longer than a beam lasts in sped-up time.)
e2e_press() {
    local fx=${1:-50} fy=${2:-50}
    e2e_geometry
    xdotool mousemove $((WIN_X + WIN_W * fx / 100)) $((WIN_Y + WIN_H * fy / 100)) \
        || e2e_fail "xdotool mousemove failed"
    xdotool mousedown 1 || e2e_fail "xdotool mousedown failed"
}

e2e_release() {
    xdotool mouseup 1 || e2e_fail "xdotool mouseup failed"
}

# e2e_click [FX FY]: a left click there.
e2e_click() {
    e2e_press "$@"
    e2e_release
}

# e2e_cover WIDTHxHEIGHT+X+Y: another client's window (xlogo) mapped over that part of the screen,
# above the game, as a window popping up over it would be.
e2e_cover() {
    local geometry=$1 ids="" deadline
    [ -z "$e2e_cover_pid" ] || e2e_fail "a covering window is already up"
    xlogo -geometry "$geometry" >/dev/null 2>&1 &
    e2e_cover_pid=$!
    deadline=$(e2e_deadline 10)
    until e2e_past "$deadline"; do
        ids=$(xdotool search --onlyvisible --class '^XLogo$' 2>/dev/null)
        [ -n "$ids" ] && return 0
        kill -0 "$e2e_cover_pid" 2>/dev/null || e2e_fail "xlogo ended before its window appeared"
        sleep 0.1
    done
    e2e_fail "the covering window did not appear"
}

# e2e_uncover: the covering window's client stopped and its window gone.
e2e_uncover() {
    local deadline
    e2e_stop_pid "$e2e_cover_pid"
    e2e_cover_pid=""
    deadline=$(e2e_deadline 10)
    until e2e_past "$deadline"; do
        [ -z "$(xdotool search --class '^XLogo$' 2>/dev/null)" ] && return 0
        sleep 0.1
    done
    e2e_fail "the covering window did not go away"
}

# ---- looking at the window -----------------------------------------------------------------------

# e2e_shot NAME: the window's pixels now, as $e2e_tmp/NAME.ppm, whose path is left in E2E_SHOT.
e2e_shot() {
    local name=$1
    E2E_SHOT=$e2e_tmp/$name.ppm
    xwd -silent -id "$e2e_window" -out "$e2e_tmp/$name.xwd" 2>/dev/null || e2e_fail "xwd of the window failed"
    xwdtopnm "$e2e_tmp/$name.xwd" >"$E2E_SHOT" 2>/dev/null || e2e_fail "xwdtopnm failed"
}

# e2e_count_pixels KIND LEFT TOP WIDTH HEIGHT: leaves in E2E_COUNT how many pixels of the last shot
# within the rectangle (in per cent of the image) are of a colour kind:
#   white   every channel at least 200 of 255 (the score and shields lines)
#   orange  red strong, green about three quarters of red, blue well under half of it (the title
#           and game-over text, opaque or faded)
#   blue    the laser beam's light blue (0.4, 0.6, 1)
#   sky     the score table's pale sky blue (0.55, 0.85, 1), opaque or faded
e2e_count_pixels() {
    local kind=$1 left=$2 top=$3 width=$4 height=$5 size w h
    case "$kind" in white|orange|blue|sky) ;; *) e2e_fail "no colour kind '$kind'" ;; esac
    size=$(pamfile "$E2E_SHOT" 2>/dev/null | grep -o -E '[0-9]+ by [0-9]+') || e2e_fail "not an image: $E2E_SHOT"
    w=${size% by *}
    h=${size#* by }
    E2E_COUNT=$(pamcut -left $((w * left / 100)) -top $((h * top / 100)) \
        -width $((w * width / 100)) -height $((h * height / 100)) "$E2E_SHOT" 2>/dev/null \
        | pnmtoplainpnm 2>/dev/null \
        | awk -v kind="$kind" '
            # After the P3 line come width, height and the maximum value, then the pixels.
            NR == 1 { next }
            {
                for (i = 1; i <= NF; i++) {
                    if (header < 3) { if (++header == 3) scale = 255 / $i; continue }
                    c[k++] = $i * scale
                    if (k < 3) continue
                    k = 0; r = c[0]; g = c[1]; b = c[2]
                    if (kind == "white") { if (r >= 200 && g >= 200 && b >= 200) count++ }
                    else if (kind == "orange") {
                        if (r >= 120 && g >= 0.6 * r && g <= 0.9 * r && b <= 0.55 * r) count++
                    } else if (kind == "blue") {
                        if (b >= 230 && g >= 130 && g <= 175 && r >= 80 && r <= 125) count++
                    } else if (kind == "sky") {
                        if (b >= 90 && g >= 0.72 * b && g <= 0.96 * b && r >= 0.4 * b && r <= 0.7 * b) count++
                    }
                }
            }
            END { print (header == 3 ? count + 0 : "none") }')
    case "$E2E_COUNT" in
        ''|*[!0-9]*) e2e_fail "could not read the pixels of $E2E_SHOT" ;;
    esac
}

# e2e_hud_pixels: leaves in E2E_HUD "LEFT RIGHT", the white pixels of the last shot in its top-left
# and top-right corners, where the score and shields lines stand during play.
e2e_hud_pixels() {
    local left
    e2e_count_pixels white 0 0 40 14
    left=$E2E_COUNT
    e2e_count_pixels white 60 0 40 14
    E2E_HUD="$left $E2E_COUNT"
}

# e2e_hud_shown: whether both corners of the last shot hold a line of white text. Each line is a
# few hundred pixels of 2-pixel strokes; a stray white pixel is not text.
e2e_hud_shown() {
    e2e_hud_pixels
    [ "${E2E_HUD% *}" -ge 40 ] && [ "${E2E_HUD#* }" -ge 40 ]
}

# e2e_wait_hud SECONDS: waits until a shot shows the white score and shields lines.
e2e_wait_hud() {
    local timeout=$1 deadline
    E2E_HUD="none"
    deadline=$(e2e_deadline "$timeout")
    until e2e_past "$deadline"; do
        e2e_shot hud
        e2e_hud_shown && return 0
        sleep 0.25
    done
    e2e_fail "no white score and shields lines in the top corners (white pixels left/right: $E2E_HUD)"
}

# e2e_expect_no_hud WHAT: a shot now shows nothing white in the top corners.
e2e_expect_no_hud() {
    e2e_shot "no-hud"
    e2e_hud_pixels
    [ "$E2E_HUD" = "0 0" ] || e2e_fail "$1: white in the top corners (white pixels left/right: $E2E_HUD)"
}

# e2e_wait_no_hud SECONDS WHAT: waits until a shot shows nothing white in the top corners (the play
# screen left).
e2e_wait_no_hud() {
    local timeout=$1 deadline
    deadline=$(e2e_deadline "$timeout")
    until e2e_past "$deadline"; do
        e2e_shot no-hud
        e2e_hud_pixels
        [ "$E2E_HUD" = "0 0" ] && return 0
        sleep 0.1
    done
    e2e_fail "$2: white in the top corners after ${timeout}s (white pixels left/right: $E2E_HUD)"
}

# e2e_wait_orange MINIMUM SECONDS WHAT: waits until a shot holds at least that many pixels of orange
# text (the title's or the game-over screen's).
e2e_wait_orange() {
    local minimum=$1 timeout=$2 deadline
    deadline=$(e2e_deadline "$timeout")
    until e2e_past "$deadline"; do
        e2e_shot orange
        e2e_count_pixels orange 0 0 100 100
        [ "$E2E_COUNT" -ge "$minimum" ] && return 0
        sleep 0.1
    done
    e2e_fail "$3: $E2E_COUNT pixels of orange text after ${timeout}s, expected $minimum or more"
}

# e2e_caption_pixels: the white pixels of the last shot in the middle of the window, where "Paused"
# stands, left in E2E_COUNT.
e2e_caption_pixels() {
    e2e_count_pixels white 30 40 40 20
}

# e2e_wait_paused SECONDS WHAT: waits until a shot shows the "Paused" caption; the shot stays in
# E2E_SHOT.
e2e_wait_paused() {
    local timeout=$1 deadline
    deadline=$(e2e_deadline "$timeout")
    until e2e_past "$deadline"; do
        e2e_shot paused
        e2e_caption_pixels
        [ "$E2E_COUNT" -ge 100 ] && return 0
        sleep 0.1
    done
    e2e_fail "$2: $E2E_COUNT white pixels in the middle after ${timeout}s, expected the caption"
}

# e2e_expect_orange MINIMUM WHAT: the last shot holds at least that many pixels of orange text.
e2e_expect_orange() {
    e2e_count_pixels orange 0 0 100 100
    [ "$E2E_COUNT" -ge "$1" ] || e2e_fail "$2: $E2E_COUNT pixels of orange text, expected $1 or more"
}

# ---- what the game prints -------------------------------------------------------------------------

# The play screen's line on leaving, as %g prints a positive rate.
E2E_FPS_LINE='[0-9]+(\.[0-9]+)?(e[+-][0-9]+)? frames per second'
E2E_GAME_OVER_LINE='Game over! Level: [0-9]+  Score: [0-9]+'

# e2e_expect_lines REGEX COUNT WHAT: stdout holds exactly COUNT lines matching REGEX.
e2e_expect_lines() {
    local regex=$1 count=$2 what=$3 seen
    seen=$(e2e_count_lines "$regex")
    [ "$seen" -eq "$count" ] || e2e_fail "$what: $seen lines '$regex' on stdout, expected $count"
}

# e2e_expect_clean_exit WHAT: the game has ended with status 0, every line it printed is one of its
# own, and it reported no OpenGL error.
e2e_expect_clean_exit() {
    local what=$1 stray
    [ "$e2e_game_status" = 0 ] || e2e_fail "$what: exit status $e2e_game_status, expected 0"
    stray=$(grep -v -E -x -- "$E2E_FPS_LINE|$E2E_GAME_OVER_LINE" "$E2E_OUT" | head -n 3)
    [ -z "$stray" ] || e2e_fail "$what: unexpected lines on stdout: $stray"
    ! grep -q 'OpenGL Error in' "$E2E_ERR" || e2e_fail "$what: OpenGL errors were reported"
}
