// The monotonic clock and its sleep over POSIX clock_gettime and clock_nanosleep.
#include "platform/monotonic_clock.h"

#include <time.h>

#include <cerrno>

namespace {

constexpr std::int64_t kNanosPerSecond = 1000000000;

}  // namespace

std::int64_t MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kNanosPerSecond + now.tv_nsec;
}

void SleepNanoseconds(std::int64_t nanoseconds)
{
    if (nanoseconds <= 0) {
        return;
    }
    // A relative sleep: the remaining time comes back when a signal cuts it short.
    timespec wait{static_cast<time_t>(nanoseconds / kNanosPerSecond), static_cast<long>(nanoseconds % kNanosPerSecond)};
    timespec left{};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &wait, &left) == EINTR) {
        wait = left;
    }
}
