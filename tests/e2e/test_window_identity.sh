# What a desktop reads off the game's window to tie it to the desktop entry and show its icon:
# WM_CLASS as the entry's StartupWMClass names it, _NET_WM_PID with the machine's name, and
# _NET_WM_ICON holding each of the committed icon sizes pixel for pixel. With and without a window
# manager (GLUT sets the process only under some). Usage: test_window_identity.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" "$3"
icons=$(cd "$(dirname "$0")/../../packaging/icons" && pwd)

# icon_words SIZE: the committed SIZExSIZE icon as the property holds it: width, height, then each
# pixel as alpha, red, green, blue in one number, row by row.
icon_words() {
    pngtopam -alphapam "$icons/$1x$1/vektrel.png" | pamtable | awk -v size="$1" '
        BEGIN { printf "%d\n%d\n", size, size }
        { n = split($0, px, "|"); for (i = 1; i <= n; i++) { split(px[i], c, " ");
              printf "%.0f\n", ((c[4] * 256 + c[1]) * 256 + c[2]) * 256 + c[3] } }'
}

check_window() {
    local what=$1 class pid host words
    class=$(xprop -id "$e2e_window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p')
    [ "$class" = '"vektrel", "Vektrel"' ] || e2e_fail "$what: WM_CLASS is '$class'"
    pid=$(xprop -id "$e2e_window" _NET_WM_PID | sed -n 's/^_NET_WM_PID(CARDINAL) = //p')
    [ "$pid" = "$e2e_game_pid" ] || e2e_fail "$what: _NET_WM_PID is '$pid', the game is $e2e_game_pid"
    host=$(xprop -id "$e2e_window" WM_CLIENT_MACHINE | sed -n 's/^WM_CLIENT_MACHINE(STRING) = "\(.*\)"$/\1/p')
    [ "$host" = "$(hostname)" ] || e2e_fail "$what: WM_CLIENT_MACHINE is '$host', not '$(hostname)'"
    xprop -id "$e2e_window" -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^[^=]*= //' | tr ',' '\n' \
        | tr -d ' ' >"$e2e_tmp/icon.prop"
    : >"$e2e_tmp/icon.want"
    for size in 16 32 48 64 128; do
        icon_words "$size" >>"$e2e_tmp/icon.want"
    done
    [ "$(wc -l <"$e2e_tmp/icon.want")" -gt 20000 ] || e2e_fail "could not read the icon PNGs"
    cmp -s "$e2e_tmp/icon.prop" "$e2e_tmp/icon.want" \
        || { diff "$e2e_tmp/icon.prop" "$e2e_tmp/icon.want" | head -5; e2e_fail "$what: _NET_WM_ICON is not the 16, 32, 48, 64 and 128 pixel icons ($(wc -l <"$e2e_tmp/icon.prop") numbers)"; }
    e2e_pass "$what: class $class, pid $pid on $host, the icon in five sizes"
}

e2e_start_bare_x 640x480
e2e_start_game
check_window "no window manager"
e2e_key Escape
e2e_wait_exit 10
e2e_expect_clean_exit "Esc"
e2e_stop_pid "$e2e_xvfb_pid"

e2e_start_x 640x480
E2E_GAME_ARGS=--window e2e_start_game
check_window "under twm, in a window"
e2e_key Escape
e2e_wait_exit 10
e2e_expect_clean_exit "Esc"

# The desktop entry names the same class.
grep -qx 'StartupWMClass=vektrel' "$(dirname "$0")/../../packaging/vektrel.desktop" \
    || e2e_fail "the desktop entry has no StartupWMClass=vektrel"
e2e_pass "the desktop entry's StartupWMClass is the window's class"
