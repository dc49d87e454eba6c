// The millisecond clock over the system's monotonic clock. Its count wraps like any 32-bit count.
#include "platform/clock.h"

#include <time.h>

namespace {

std::uint32_t SystemMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Unsigned arithmetic wraps modulo 2^32, which is the clock's own wrap.
    const auto seconds = static_cast<std::uint64_t>(now.tv_sec);
    const auto millis = seconds * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(millis);
}

MillisecondSource source = SystemMilliseconds;

}  // namespace

std::uint32_t TimeGetTime()
{
    return source();
}

void SetMillisecondSource(MillisecondSource newSource)
{
    source = newSource != nullptr ? newSource : SystemMilliseconds;
}

double ClockSeconds()
{
    return static_cast<double>(TimeGetTime()) * 0.001;
}

ClockTick ClockTickBetween(double last, double now)
{
    const double seconds = now - last;
    if (seconds < 0.0) {
        return {seconds + kClockWrapSeconds, true};
    }
    return {seconds, false};
}
