// Subnormal floats off for a scope: a decay toward zero (a filter's state, a follower's level) that
// reaches the subnormal range costs many times a normal float's time on x86 and makes a block of
// silence slower the longer it lasts. Flushed to zero instead, and the thread's mode set back after.
#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

class SubnormalsOff {
public:
#if defined(__SSE__) || defined(__x86_64__)
    // Flush-to-zero (bit 15) and denormals-are-zero (bit 6) of the SSE control word.
    static constexpr unsigned int kFlushBits = 0x8040u;
    SubnormalsOff() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kFlushBits); }
    ~SubnormalsOff() { _mm_setcsr(saved_); }

private:
    unsigned int saved_;
#else
    SubnormalsOff() = default;  // elsewhere the mixer's own guards keep its decays out of the range
#endif
public:
    SubnormalsOff(const SubnormalsOff&) = delete;
    SubnormalsOff& operator=(const SubnormalsOff&) = delete;
};
