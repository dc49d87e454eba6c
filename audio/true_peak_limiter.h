// The mixer's last stage: a look-ahead limiter on the true peak, the level between the samples as a
// converter plays them, not only on them. The mixer's alone; fixed storage, no allocation.
#pragma once

#include <array>
#include <cstdint>

class TruePeakLimiter {
public:
    static constexpr int kPhases = 4;   // points read per frame: the sample and three between
    static constexpr int kTaps = 16;    // frames each point between samples is read from
    static constexpr int kHold = 32;    // frames a cut is held and smoothed over, 0.67 ms
    // Frames from a frame in to the same frame out: half the interpolation's reach, then the hold.
    static constexpr int kDelay = kTaps / 2 + kHold - 1;

    // aim: the highest true peak let out, as a fraction of full scale; release: the fraction of the
    // gap to 1 the gain recovers by each frame.
    TruePeakLimiter(float aim = 0.85f, float release = 1.0f / 7200.0f);

    // Takes a stereo frame in and gives out the one kDelay frames before it, scaled so that the
    // true peak stays at or under the aim; returns the gain that frame got.
    float Run(float left, float right, float* outLeft, float* outRight);

    // Whether nothing but silence is in it and its gain is all the way back: a frame of silence in
    // would then come out as silence, and the frame may be left out.
    bool Idle() const { return silentIn_ > kRing && envelope_ == 1.0f && heldSum_ == kHold; }

private:
    static constexpr int kRing = 64;  // a power of two over kDelay + 1
    static_assert(kRing > kDelay && (kRing & (kRing - 1)) == 0);

    float PeakAtCentre() const;  // the loudest of the frame at the centre and the points after it

    float aim_;
    float release_;
    float quiet_;                  // under this on every frame of the reach, no point can pass the aim
    std::array<std::array<float, kRing>, 2> history_{};  // each side's frames in, a ring
    int at_ = 0;                   // where the next frame in goes
    int loudFrames_ = 0;           // frames left of the reach since a frame over quiet_
    int silentIn_ = 0;             // frames of exact silence in since the last sound, up to kRing + 1
    float envelope_ = 1.0f;        // the gain asked for, released slowly
    std::array<float, kHold> minValues_{};  // the falling minimum over the hold: values and frames
    std::array<std::int64_t, kHold> minFrames_{};
    int minFirst_ = 0;
    int minCount_ = 0;
    std::array<float, kHold> held_{};  // the last kHold minima, for their mean
    double heldSum_ = kHold;
    std::int64_t frame_ = 0;       // frames in
};
