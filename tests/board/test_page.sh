#!/usr/bin/env bash
# The board's page in a real browser, Debian's Chromium, headless: at a phone's size every column
# that stays fits the screen, nothing from a name becomes markup, and the text is the board's.
# Usage: test_page.sh BOARD SIM RECORDING_MAKER
BOARD=$1 SIM=$2 MAKER=$3
. "$(dirname "$0")/lib.sh"

command -v chromium >/dev/null || board_fail "chromium is missing (tools/install-deps.sh test)"
rec=$board_tmp/rec
make_recordings "$rec" 5 1
make_recordings "$rec" 1 50 16 1280x720
board_start one --data "$board_tmp/data"
for n in 1 2 3 4 5 50; do
    [ "$(post "$rec/game-$n.vrec" "?name=%3Cb%3Eplayer$n%3C%2Fb%3E" | cut -d ' ' -f 1)" = 201 ] || board_fail "game $n was not taken"
done

# browser ARGS... URL: a fresh profile each time, nothing fetched but the page; no sandbox only as
# root, where Chromium refuses to start with one.
browser() {
    local sandbox=()
    [ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
    rm -rf "$board_tmp/profile"
    (cd "$board_tmp" && timeout 120 chromium --headless --disable-gpu --no-first-run --disable-background-networking \
        --disable-component-update --disable-sync "${sandbox[@]}" --user-data-dir="$board_tmp/profile" "$@" 2>>"$board_tmp/chromium.log")
}

# count_near FILE LEFT TOP WIDTH HEIGHT R G B: pixels of the region within 40 of the colour.
count_near() {
    pngtopam "$1" | pamcut -left "$2" -top "$3" -width "$4" -height "$5" | pnmtoplainpnm | awk -v R="$6" -v G="$7" -v B="$8" '
        NR == 1 { next }
        {
            for (i = 1; i <= NF; i++) {
                if (header < 3) { header++; continue }
                c[k++] = $i
                if (k < 3) continue
                k = 0
                if ((c[0] - R) ^ 2 < 1600 && (c[1] - G) ^ 2 < 1600 && (c[2] - B) ^ 2 < 1600) n++
            }
        }
        END { print n + 0 }'
}

# A phone's screen, 390 x 844: the background, the heading's light text, and the links of the last
# column inside the screen's right edge (a table wider than the screen would push them out).
browser --window-size=390,844 --screenshot="$board_tmp/phone.png" "$board_url/"
pngtopam "$board_tmp/phone.png" | pamfile | grep -q " 390 by 844 " ||
    board_fail "the phone screenshot is not 390 x 844: $(pngtopam "$board_tmp/phone.png" | pamfile)"
[ "$(count_near "$board_tmp/phone.png" 0 700 390 144 11 13 23)" -gt 50000 ] || board_fail "the page's background is not there"
[ "$(count_near "$board_tmp/phone.png" 0 0 390 60 232 232 240)" -gt 100 ] || board_fail "the heading is not drawn"
links=$(count_near "$board_tmp/phone.png" 300 150 90 250 127 212 255)
[ "$links" -gt 60 ] || board_fail "the recordings' links are not inside a phone's screen ($links pixels)"

# The text as the browser holds it: the board in order, the names as text.
browser --dump-dom "$board_url/" >"$board_tmp/dom.html"
grep -q '<h1>Vektrel score board</h1>' "$board_tmp/dom.html" || board_fail "no heading in the page"
grep -q '6 games' "$board_tmp/dom.html" || board_fail "the page does not count 6 games"
grep -qF '&lt;b&gt;player3&lt;/b&gt;' "$board_tmp/dom.html" || board_fail "a name is not shown as text"
grep -q '<b>' "$board_tmp/dom.html" && board_fail "a name became markup"
scores=$(grep -o '<tr><td class="n">[0-9]*</td><td class="n">[0-9]*' "$board_tmp/dom.html" | sed 's/.*>//' | tr '\n' ' ')
[ "$scores" = "$(awk '{ print $2 }' "$rec/scores" | sort -rn | tr '\n' ' ')" ] || board_fail "the page is not best first: $scores"
grep -qF '1280×720 (16:9)' "$board_tmp/dom.html" || board_fail "the page does not show a window's shape"
[ "$(grep -c 'href="/api/v1/recordings/[0-9a-f]\{24\}"' "$board_tmp/dom.html")" = 6 ] || board_fail "not every entry links its recording"

# Following a shape's link shows that shape alone.
browser --dump-dom "$board_url/?shape=16:9" >"$board_tmp/wide.html"
grep -q '1 game in windows of shape 16:9' "$board_tmp/wide.html" || board_fail "the shape's page: $(grep -o '<p>[^<]*' "$board_tmp/wide.html" | head -n 1)"
echo "board page: all cases pass"
