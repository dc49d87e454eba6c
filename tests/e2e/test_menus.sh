# The help and the options on the real game, driven by X key presses: O on the title shows the
# options, and three changes made there rewrite only their own lines of the settings file, its
# comments, blank lines and unknown line kept byte for byte; H shows the help and Esc goes back.
# A settings folder that cannot be written leaves the game playing, with one notice on the options.
# Usage: test_menus.sh GAME TIMEWARP_LIBRARY SWAP_COUNTER_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" "$3"
e2e_start_x 800x600

conf_dir=$XDG_CONFIG_HOME/vektrel
conf=$conf_dir/vektrel.conf
mkdir -p "$conf_dir"
printf '# my settings\n\nvolume = 80\r\nfrobnicate = 7\n   # an indented comment\nmax-fps = 60' >"$conf"
expected=$(printf '# my settings\n\nvolume = 70\r\nfrobnicate = 7\n   # an indented comment\nmax-fps = 60\nreduce-flashing\nmute\nx')

# wait_for KIND TOP HEIGHT MINIMUM WHAT: waits until a shot holds at least MINIMUM pixels of the
# colour kind across the window's width between TOP and TOP + HEIGHT per cent of its height.
wait_for() {
    local deadline
    deadline=$(e2e_deadline 20)
    until e2e_shot menu && e2e_count_pixels "$1" 0 "$2" 100 "$3" && [ "$E2E_COUNT" -ge "$4" ]; do
        e2e_past "$deadline" && e2e_fail "$5: $E2E_COUNT pixels of $1, expected $4 or more"
        sleep 0.1
    done
}

e2e_start_game
e2e_wait_full_screen 10
grep -q "frobnicate" "$E2E_ERR" || e2e_fail "the unknown setting was not named on standard error"

e2e_key o
wait_for sky 20 30 300 "the options after O"
e2e_key Return              # reduce flashing: on
e2e_key Down Return         # the sound: off
e2e_key Down Down Left      # the volume: 70
deadline=$(e2e_deadline 20)
until [ "$(cat "$conf"; echo x)" = "$expected" ]; do
    e2e_past "$deadline" && e2e_fail "the settings file after three changes: $(od -c "$conf" | tr -s " " | tr "\n" " ")"
    sleep 0.1
done
e2e_pass "three changes on the options rewrote their lines alone: comments, blank lines and the unknown line kept byte for byte"

e2e_key Escape h
wait_for orange 20 30 1000 "the help after Esc and H"
e2e_key Escape
deadline=$(e2e_deadline 20)
until e2e_shot title && e2e_count_pixels sky 0 20 100 30 && [ "$E2E_COUNT" -lt 50 ]; do
    e2e_past "$deadline" && e2e_fail "Esc on the help did not lead back to the title"
    sleep 0.1
done
e2e_key q
e2e_wait_exit 10
e2e_expect_clean_exit "quit from the title"
e2e_pass "H shows the help over the title and Esc goes back to it"

# A settings folder the game cannot write: read-only to a player, and one that cannot be made at
# all to root, whom no folder's mode stops.
if [ "$(id -u)" != 0 ]; then
    chmod 555 "$conf_dir"
else
    export XDG_CONFIG_HOME=/proc/self/vektrel-settings
fi
e2e_start_game
e2e_wait_full_screen 10
e2e_key o
wait_for sky 20 30 300 "the options after O"
e2e_key Return
deadline=$(e2e_deadline 20)
until e2e_shot notice && e2e_count_pixels white 0 85 100 8 && [ "$E2E_COUNT" -ge 200 ]; do
    e2e_past "$deadline" && e2e_fail "no notice that the settings could not be written"
    sleep 0.1
done
e2e_key Down Return
e2e_shot notice-again
e2e_count_pixels white 0 85 100 8
[ "$E2E_COUNT" -ge 200 ] || e2e_fail "the notice went away"
e2e_key Escape
e2e_click 50 50
e2e_wait_hud 10
e2e_key q
e2e_wait_exit 10
e2e_expect_clean_exit "quit from play"
[ "$(id -u)" = 0 ] || chmod 755 "$conf_dir"
e2e_pass "a settings folder that cannot be written: one notice on the options, and the game plays on"
