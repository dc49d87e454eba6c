# Sourced by the test harnesses: stop_pid PID [SECONDS] stops a process this test started, by its
# PID: TERM, then KILL once it has had SECONDS (default 3) to end, and reaps it. A PID already gone is
# reaped and left; an empty one is nothing to stop.
stop_pid() {
    local pid=$1 tenths=$(( ${2:-3} * 10 ))
    [ -n "$pid" ] || return 0
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 1 "$tenths"); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}
