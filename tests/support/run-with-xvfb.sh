#!/usr/bin/env bash
# Runs one command under an Xvfb of its own: a free display number chosen by the server itself,
# stopped by its PID when the command ends, pass or fail. Usage: run-with-xvfb.sh COMMAND [ARG...]
set -u
geometry=${XVFB_SCREEN:-1024x768x24}
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset 3>"$fdfile" 2>/dev/null &
xvfb_pid=$!
cleanup() { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -f "$fdfile"; }
trap cleanup EXIT
for _ in $(seq 1 100); do
    [ -s "$fdfile" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "run-with-xvfb: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
display=$(head -n 1 "$fdfile")
[ -n "$display" ] || { echo "run-with-xvfb: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$display"
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
"$@"
