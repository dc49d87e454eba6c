# The test clock: preloaded with a factor, the monotonic clock runs that many times faster than real
# time while the wall clock does not; without a factor, or not preloaded, nothing changes.
# Usage: test_timewarp.sh PROBE TIMEWARP_LIBRARY
set -u
probe=$1
library=$2
failed=0

# check LABEL "MONOTONIC WALL" LOW HIGH: the ratio of the two spans lies in [LOW, HIGH], and the wall
# span is the real pause of 0.2 s.
check() {
    local label=$1 spans=$2 low=$3 high=$4
    if awk -v s="$spans" -v lo="$low" -v hi="$high" 'BEGIN {
            split(s, v, " "); ratio = v[1] / v[2]
            exit !(v[2] >= 0.19 && v[2] < 2.0 && ratio >= lo && ratio <= hi) }'; then
        echo "ok: $label (monotonic, wall: $spans)"
    else
        echo "FAIL: $label: monotonic, wall spans $spans; expected a ratio in [$low, $high]" >&2
        failed=1
    fi
}

check "plain clock" "$("$probe")" 0.9 1.1
check "preloaded, no factor" "$(LD_PRELOAD=$library "$probe")" 0.9 1.1
check "preloaded, factor 10" "$(LD_PRELOAD=$library VEKTREL_TIMEWARP=10 "$probe")" 9.5 10.5
check "preloaded, factor 2.5" "$(LD_PRELOAD=$library VEKTREL_TIMEWARP=2.5 "$probe")" 2.4 2.6
check "preloaded, factor not a number" "$(LD_PRELOAD=$library VEKTREL_TIMEWARP=fast "$probe")" 0.9 1.1
exit $failed
