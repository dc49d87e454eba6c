// The true-peak limiter's interpolation and gain. State is each limiter's own.
#include "audio/true_peak_limiter.h"

#include <algorithm>
#include <cmath>

namespace {

// The windowed-sinc filters that read the points a quarter, a half and three quarters of the way
// from the centre frame to the next, each scaled to pass a steady level unchanged.
struct Interpolation {
    std::array<std::array<float, TruePeakLimiter::kTaps>, TruePeakLimiter::kPhases> taps{};
    float largestGain = 1.0f;  // the most any point can be over the loudest frame of its reach
    Interpolation()
    {
        constexpr double kPi = 3.14159265358979323846;
        constexpr int kHalf = TruePeakLimiter::kTaps / 2;
        for (int p = 1; p < TruePeakLimiter::kPhases; ++p) {
            double sum = 0.0;
            double absolute = 0.0;
            std::array<double, TruePeakLimiter::kTaps> h{};
            for (int k = 0; k < TruePeakLimiter::kTaps; ++k) {
                // Tap k reads the frame k frames back; the point lies kHalf - p/4 frames back.
                const double x = k - kHalf + static_cast<double>(p) / TruePeakLimiter::kPhases;
                const double sinc = std::sin(kPi * x) / (kPi * x);
                const double window = 0.5 + 0.5 * std::cos(kPi * x / (kHalf + 0.5));
                h[static_cast<std::size_t>(k)] = sinc * window;
                sum += sinc * window;
            }
            for (int k = 0; k < TruePeakLimiter::kTaps; ++k) {
                taps[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)] = static_cast<float>(h[static_cast<std::size_t>(k)] / sum);
                absolute += std::fabs(h[static_cast<std::size_t>(k)] / sum);
            }
            largestGain = std::max(largestGain, static_cast<float>(absolute));
        }
    }
};

const Interpolation interpolation;

}  // namespace

TruePeakLimiter::TruePeakLimiter(float aim, float release)
    : aim_(aim), release_(release), quiet_(aim / interpolation.largestGain)
{
    held_.fill(1.0f);
}

float TruePeakLimiter::PeakAtCentre() const
{
    float peak = 0.0f;
    for (const std::array<float, kRing>& side : history_) {
        const int centre = (at_ - 1 - kTaps / 2) & (kRing - 1);
        peak = std::max(peak, std::fabs(side[static_cast<std::size_t>(centre)]));
        for (int p = 1; p < kPhases; ++p) {
            float value = 0.0f;
            for (int k = 0; k < kTaps; ++k) {
                value += interpolation.taps[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)] *
                         side[static_cast<std::size_t>((at_ - 1 - k) & (kRing - 1))];
            }
            peak = std::max(peak, std::fabs(value));
        }
    }
    return peak;
}

float TruePeakLimiter::Run(float left, float right, float* outLeft, float* outRight)
{
    history_[0][static_cast<std::size_t>(at_)] = left;
    history_[1][static_cast<std::size_t>(at_)] = right;
    at_ = (at_ + 1) & (kRing - 1);
    loudFrames_ = std::max(std::fabs(left), std::fabs(right)) > quiet_ ? kTaps : std::max(0, loudFrames_ - 1);
    silentIn_ = (left == 0.0f && right == 0.0f) ? std::min(silentIn_ + 1, kRing + 1) : 0;

    // The gain the centre frame asks for, let back up slowly after a cut.
    const float peak = loudFrames_ > 0 ? PeakAtCentre() : 0.0f;
    const float asked = peak > aim_ ? aim_ / peak : 1.0f;
    envelope_ = std::min(asked, envelope_ + (1.0f - envelope_) * release_);

    // The lowest gain asked over the hold (a falling queue of minima), then its mean over the hold:
    // the mean of kHold minima that all cover the frame leaving now is never over what it asked for,
    // and it moves smoothly.
    while (minCount_ > 0 && minValues_[static_cast<std::size_t>((minFirst_ + minCount_ - 1) % kHold)] >= envelope_) {
        --minCount_;
    }
    minValues_[static_cast<std::size_t>((minFirst_ + minCount_) % kHold)] = envelope_;
    minFrames_[static_cast<std::size_t>((minFirst_ + minCount_) % kHold)] = frame_;
    ++minCount_;
    if (frame_ - minFrames_[static_cast<std::size_t>(minFirst_)] >= kHold) {
        minFirst_ = (minFirst_ + 1) % kHold;
        --minCount_;
    }
    const float lowest = minValues_[static_cast<std::size_t>(minFirst_)];
    const std::size_t slot = static_cast<std::size_t>(frame_ % kHold);
    heldSum_ += lowest - held_[slot];
    held_[slot] = lowest;
    ++frame_;
    if (slot == 0) {
        heldSum_ = 0.0;  // summed afresh once a hold, so that rounding never drifts
        for (const float h : held_) {
            heldSum_ += h;
        }
    }
    const auto gain = static_cast<float>(heldSum_ / kHold);
    const int out = (at_ - 1 - kDelay) & (kRing - 1);
    *outLeft = history_[0][static_cast<std::size_t>(out)] * gain;
    *outRight = history_[1][static_cast<std::size_t>(out)] * gain;
    return gain;
}
