// The system's monotonic clock at full resolution, and a sleep measured on it: what frame pacing
// needs. The screens keep to the millisecond clock instead.
#pragma once

#include <cstdint>

// Nanoseconds on the monotonic clock since an arbitrary start; never goes back.
std::int64_t MonotonicNanoseconds();

// Sleeps for that many nanoseconds of the monotonic clock (nothing for 0 or less), going back to
// sleep for what is left when a signal interrupts it.
void SleepNanoseconds(std::int64_t nanoseconds);
