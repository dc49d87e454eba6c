// A test-only clock for the end-to-end tests, preloaded into the game: CLOCK_MONOTONIC (and its
// coarse and boot-time forms) runs VEKTREL_TIMEWARP times faster, measured from the first reading.
// The wall clocks are left alone. Nothing in the game knows about it; only the tests load it.
// With VEKTREL_TIMEWARP_WRAP_IN=S as well, the monotonic family is moved forward so that its
// millisecond count modulo 2^32 (the game's clock) wraps S warped seconds after the first reading.
#include <dlfcn.h>
#include <time.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

using ClockGettime = int (*)(clockid_t, timespec*);

constexpr std::int64_t kNanosPerSecond = 1000000000;

// Set once, by the first reading on any thread; every later reading measures from it.
std::atomic<std::int64_t> baseNanos[2] = {-1, -1};  // first real reading of each clock family, ns
std::atomic<double> warpFactor{-1.0};  // from VEKTREL_TIMEWARP; 1 when unset or not positive; -1 unread
std::atomic<std::int64_t> shiftNanos{-1};  // added to the monotonic family; -1 until the first reading

ClockGettime RealClockGettime()
{
    static ClockGettime real = reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
    return real;
}

double WarpFactor()
{
    double factor = warpFactor.load();
    if (factor > 0.0) {
        return factor;
    }
    factor = 1.0;
    if (const char* text = std::getenv("VEKTREL_TIMEWARP")) {
        char* end = nullptr;
        const double parsed = std::strtod(text, &end);
        if (end != text && parsed > 0.0) {
            factor = parsed;
        }
    }
    warpFactor.store(factor);
    return factor;
}

// 0 for the monotonic family, 1 for the boot-time clock (which also counts suspend), -1 for a
// clock that is not warped.
int WarpedFamily(clockid_t clock)
{
    switch (clock) {
    case CLOCK_MONOTONIC:
    case CLOCK_MONOTONIC_COARSE:
    case CLOCK_MONOTONIC_RAW:
        return 0;
    case CLOCK_BOOTTIME:
        return 1;
    default:
        return -1;
    }
}

// The move forward of the monotonic family's readings that puts the wrap of the millisecond count
// where VEKTREL_TIMEWARP_WRAP_IN asks; 0 without it.
std::int64_t Shift(int family, std::int64_t base)
{
    std::int64_t shift = shiftNanos.load();
    if (shift >= 0) {
        return family == 0 ? shift : 0;
    }
    shift = 0;
    if (const char* text = std::getenv("VEKTREL_TIMEWARP_WRAP_IN")) {
        char* end = nullptr;
        const double seconds = std::strtod(text, &end);
        if (end != text && seconds > 0.0 && seconds < 4.0e6) {
            constexpr std::int64_t kWrapMs = std::int64_t{1} << 32;
            const std::int64_t baseMs = base / 1000000;
            const std::int64_t target = (baseMs / kWrapMs + 1) * kWrapMs - static_cast<std::int64_t>(seconds * 1000.0);
            shift = target > baseMs ? (target - baseMs) * 1000000 : 0;
        }
    }
    std::int64_t unset = -1;
    if (!shiftNanos.compare_exchange_strong(unset, shift)) {
        shift = unset;
    }
    return family == 0 ? shift : 0;
}

std::int64_t ToNanos(const timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * kNanosPerSecond + t.tv_nsec;
}

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* result)
{
    const ClockGettime real = RealClockGettime();
    if (real == nullptr) {
        return -1;
    }
    const int status = real(clock, result);
    const int family = WarpedFamily(clock);
    if (status != 0 || family < 0) {
        return status;
    }

    const std::int64_t now = ToNanos(*result);
    std::int64_t expected = -1;
    // The first reading of the family fixes the base; a racing first reading loses and uses the
    // winner's base, so every thread sees one warped timeline.
    std::int64_t base = now;
    if (!baseNanos[family].compare_exchange_strong(expected, now)) {
        base = expected;
    }
    const double warpedElapsed = static_cast<double>(now - base) * WarpFactor();
    const std::int64_t warped = base + static_cast<std::int64_t>(warpedElapsed) + Shift(family, base);
    result->tv_sec = static_cast<time_t>(warped / kNanosPerSecond);
    result->tv_nsec = static_cast<long>(warped % kNanosPerSecond);
    return status;
}
