// The millisecond clock the screens time themselves by: an unsigned 32-bit count that grows with
// real time and wraps to 0 after 2^32 ms.
#pragma once

#include <cstdint>

using MillisecondSource = std::uint32_t (*)();

// The current count, from the installed source (the system's monotonic clock by default).
std::uint32_t TimeGetTime();

// Replaces the source (tests drive the screens with a clock of their own); nullptr restores the system's.
void SetMillisecondSource(MillisecondSource source);

// The count in seconds, taken as unsigned: 0 .. 4294967.295.
double ClockSeconds();
