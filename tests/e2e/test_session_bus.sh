# No process is left behind by the game: started with no session bus set (as from a console or a
# bare X session), the game and the libraries it loads (SDL, and libdbus under it) run no program
# and fork no child, so no dbus-launch can hang or outlive it. Watched with strace over a whole run
# from the title through play to Esc. Usage: test_session_bus.sh GAME TIMEWARP_LIBRARY
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" "$3"
command -v strace >/dev/null 2>&1 || e2e_fail "'strace' is missing (tools/install-deps.sh test)"
e2e_start_x 640x480

run_traced() {
    local what=$1
    shift
    env -u DBUS_SESSION_BUS_ADDRESS "$@" strace -f -qq -e trace=execve,fork,vfork,clone,clone3 -o "$e2e_tmp/trace" \
        "$E2E_GAME" --window >"$E2E_OUT" 2>"$E2E_ERR" &
    e2e_game_pid=$!
    e2e_game_status=""
    e2e_find_window
    e2e_click 50 50
    e2e_wait_hud 10
    sleep 1
    e2e_key Escape
    e2e_wait_exit 20
    e2e_expect_clean_exit "$what"
    local programs children
    programs=$(grep -c 'execve(' "$e2e_tmp/trace")
    [ "$programs" -eq 1 ] || e2e_fail "$what: programs run: $(grep 'execve(' "$e2e_tmp/trace" | sed -n 2,4p)"
    # A new thread shares the address space (CLONE_VM with CLONE_THREAD); anything else is a process.
    children=$(grep -E 'fork\(|clone3?\(' "$e2e_tmp/trace" | grep -v 'CLONE_THREAD' | head -n 3)
    [ -z "$children" ] || e2e_fail "$what: a child process was forked: $children"
    e2e_pass "$what: the game ran no program and forked no child"
}

# The ctest run's dummy driver, and SDL's own choice of drivers (ALSA and PulseAudio, which may
# look for a session bus of their own).
run_traced "SDL_AUDIODRIVER=dummy" SDL_AUDIODRIVER=dummy
run_traced "the default sound drivers" -u SDL_AUDIODRIVER
