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

// Seconds after which the count wraps: 2^32 ms.
constexpr double kClockWrapSeconds = 4294967.296;

// The longest step the World is advanced by in one idle tick of play, however long the program
// stalled (a longer tick is cut to it).
constexpr double kMaxPlayStep = 1.0;

// The time from one reading to the next, in seconds.
struct ClockTick {
    double seconds;  // now - last; after a wrap, corrected by kClockWrapSeconds (never negative)
    bool wrapped;    // the count wrapped in between (now < last)
};

// What passed between two ClockSeconds readings, last first. Each screen decides what a wrap does
// to it: play counts it and keeps the true step, the title and game-over screens drop that tick.
ClockTick ClockTickBetween(double last, double now);
