#!/usr/bin/env bash
# Remakes the README's screenshots from the real game: title with its crawl over the attract demo,
# play with the HUD and a laser beam, the game-over screen, the scores screen, a replay, the help and
# the options, each 640 x 480, into OUT_DIR (BUILD_DIR/screenshots by default; docs/screenshots
# replaces the committed ones). Runs under an X server and a window manager of its own, with the
# game's clock sped up so that the game ends soon.
# Usage: screenshots.sh BUILD_DIR [OUT_DIR] (a build with the tests, for the time-warp library)
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=$(cd "${1:?usage: screenshots.sh BUILD_DIR}" && pwd)
mkdir -p "${2:-$build/screenshots}" || exit 1
out=$(cd "${2:-$build/screenshots}" && pwd)
warp=4

source "$repo/tests/e2e/lib.sh"
e2e_init "$build/vektrel" "$build/tests/e2e/vektrel_timewarp.so"
for tool in pnmtopng; do
    command -v "$tool" >/dev/null 2>&1 || e2e_fail "'$tool' is missing (tools/install-deps.sh shots)"
done

# keep NAME PPM: the capture as OUT_DIR/NAME.png
keep() {
    pnmtopng -compression 9 "$2" >"$out/$1.png" 2>/dev/null || e2e_fail "pnmtopng failed for $1"
    echo "screenshots: wrote $out/$1.png"
}

e2e_start_x 640x480
e2e_start_game "$warp"
e2e_wait_full_screen 10

# Title: the demo starts behind the crawl after its first pass (some 13.4 s of game time); four
# seconds into the second pass four lines are up.
sleep "$(awk -v w="$warp" 'BEGIN { print 17.5 / w }')"
e2e_shot title
e2e_expect_orange 200 "the title capture"
keep title "$E2E_SHOT"

# Play: a click starts the game; after a few seconds of flight, fire and capture while the beam is
# out (0.2 s of game time), trying again until a capture shows the beam's blue.
e2e_click 50 50
e2e_wait_hud 10
sleep "$(awk -v w="$warp" 'BEGIN { print 6 / w }')"
got=""
for _ in $(seq 1 5); do
    e2e_press 62 45
    # The beam shows a frame or two after the press and lasts 0.2 s of game time: capture a few
    # frames back to back, and look at them afterwards.
    for k in 1 2 3 4 5; do
        e2e_shot "play-$k"
    done
    e2e_release
    # a capture after the game has ended would show another screen
    [ "$(e2e_count_lines "$E2E_GAME_OVER_LINE")" = 0 ] || e2e_fail "the game ended before a capture showed the beam"
    for k in 1 2 3 4 5; do
        E2E_SHOT=$e2e_tmp/play-$k.ppm
        e2e_count_pixels blue 0 0 100 100
        if [ "$E2E_COUNT" -ge 20 ] && e2e_hud_shown; then
            got=yes
            break 2
        fi
    done
    sleep 0.15
done
[ -n "$got" ] || e2e_fail "no capture of play showed the laser beam"
keep play "$E2E_SHOT"

# Game over: left to itself the game ends; the capture comes early in "Game Over".
e2e_wait_line "$E2E_GAME_OVER_LINE" 120
sleep "$(awk -v w="$warp" 'BEGIN { print 0.8 / w }')"
e2e_shot game-over
e2e_expect_orange 100 "the game-over capture"
keep game-over "$E2E_SHOT"

# Scores: the game-over screen leads to the title by itself; S there shows the table with the game
# just played, checked against its recording.
deadline=$(e2e_deadline 30)
until e2e_shot back-on-title && e2e_count_pixels sky 0 15 100 85 && [ "$E2E_COUNT" -lt 20 ]; do
    e2e_past "$deadline" && e2e_fail "the game-over screen did not lead back to the title"
    sleep 0.1
done
e2e_key s
deadline=$(e2e_deadline 30)
until e2e_shot scores && e2e_count_pixels orange 35 2 30 12 && [ "$E2E_COUNT" -ge 30 ] \
    && e2e_count_pixels sky 0 15 100 20 && [ "$E2E_COUNT" -ge 100 ]; do
    e2e_past "$deadline" && e2e_fail "no scores screen after S"
    sleep 0.1
done
sleep "$(awk -v w="$warp" 'BEGIN { print 2 / w }')"  # the recording's check, shown as "proven"
e2e_shot scores
keep scores "$E2E_SHOT"

# A replay of that game at 2x, a few seconds in, with its marks.
e2e_key Return bracketright
sleep "$(awk -v w="$warp" 'BEGIN { print 8 / w }')"
e2e_shot replay
e2e_hud_shown || e2e_fail "the replay capture shows no HUD"
keep replay "$E2E_SHOT"
e2e_key Escape
e2e_key Escape

# shot_when NAME KIND MINIMUM: captures until one shows at least MINIMUM pixels of the colour kind
# between a fifth and a half of the height (a menu page's first rows).
shot_when() {
    local deadline
    deadline=$(e2e_deadline 30)
    until e2e_shot "$1" && e2e_count_pixels "$2" 0 20 100 30 && [ "$E2E_COUNT" -ge "$3" ]; do
        e2e_past "$deadline" && e2e_fail "no capture of the $1 screen showed it"
        sleep 0.1
    done
}

# Help and options: H on the title, Esc back to it, O there.
e2e_key h
shot_when help orange 1000
keep help "$E2E_SHOT"
e2e_key Escape o
shot_when options sky 300
keep options "$E2E_SHOT"
e2e_key Escape
e2e_key Escape
e2e_wait_exit 10
echo "screenshots: done ($(grep -E -x -- "$E2E_GAME_OVER_LINE" "$E2E_OUT"))"
