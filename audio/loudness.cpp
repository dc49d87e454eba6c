// The loudness meter's filters and gates. State is each meter's own.
#include "audio/loudness.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this a window counts as silence: the absolute gate's -70 LUFS is far above it.
constexpr double kTinyMeanSquare = 1e-20;

}  // namespace

double LoudnessOf(double meanSquare)
{
    return meanSquare > kTinyMeanSquare ? -0.691 + 10.0 * std::log10(meanSquare) : LoudnessMeter::kSilence;
}

double LoudnessMeter::Biquad::Run(double x)
{
    // Transposed direct form II.
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
}

LoudnessMeter::LoudnessMeter(int channels) : channels_(std::clamp(channels, 1, kMaxChannels))
{
    // The recommendation's two stages at 48 kHz: a high shelf of +4 dB (the head), then a high-pass
    // near 38 Hz (the revised low-frequency B curve).
    for (int c = 0; c < kMaxChannels; ++c) {
        shelf_[c] = {1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585};
        highPass_[c] = {1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
    }
}

void LoudnessMeter::AddSample(int channel, double x)
{
    const double y = highPass_[channel].Run(shelf_[channel].Run(x));
    stepSum_ += y * y;
}

void LoudnessMeter::Add(const float* frames, int count)
{
    for (int i = 0; i < count * channels_; ++i) {
        AddSample(channel_, frames[i]);
        if (++channel_ == channels_) {
            channel_ = 0;
            if (++stepFrames_ == kStepFrames) {
                EndStep();
            }
        }
    }
}

void LoudnessMeter::Add(const std::int16_t* frames, int count)
{
    for (int i = 0; i < count * channels_; ++i) {
        AddSample(channel_, frames[i] / 32767.0);
        if (++channel_ == channels_) {
            channel_ = 0;
            if (++stepFrames_ == kStepFrames) {
                EndStep();
            }
        }
    }
}

void LoudnessMeter::EndStep()
{
    const double meanSquare = stepSum_ / kStepFrames;
    stepSum_ = 0.0;
    stepFrames_ = 0;
    windowSum_ += meanSquare - steps_[stepIndex_];
    steps_[stepIndex_] = meanSquare;
    stepIndex_ = (stepIndex_ + 1) % kWindowSteps;
    stepsDone_ += 1;
    // The running sum drifts by rounding; summed afresh once a window, it never strays.
    if (stepIndex_ == 0) {
        windowSum_ = 0.0;
        for (const double s : steps_) {
            windowSum_ += s;
        }
    }
    const double window = std::max(0.0, windowSum_ / kWindowSteps);
    maxWindow_ = std::max(maxWindow_, window);
    if (stepsDone_ >= kWindowSteps && stepsDone_ % kBlockSteps == 0) {  // whole 400 ms blocks only
        const double loudness = LoudnessOf(window);
        if (loudness > kBinLow) {
            const int bin = std::clamp(static_cast<int>((loudness - kBinLow) / kBinWidth), 0, kBins - 1);
            binSum_[bin] += window;
            binCount_[bin] += 1;
        }
    }
}

double LoudnessMeter::MomentaryMax() const
{
    return LoudnessOf(maxWindow_);
}

double LoudnessMeter::Integrated() const
{
    // Every block above the absolute gate (the histogram holds only those), then those within 10 LU
    // of their mean.
    double sum = 0.0;
    std::int64_t count = 0;
    for (int b = 0; b < kBins; ++b) {
        sum += binSum_[b];
        count += binCount_[b];
    }
    if (count == 0) {
        return kSilence;
    }
    const double relativeGate = LoudnessOf(sum / static_cast<double>(count)) - 10.0;
    const int first = std::clamp(static_cast<int>((relativeGate - kBinLow) / kBinWidth), 0, kBins - 1);
    sum = 0.0;
    count = 0;
    for (int b = first; b < kBins; ++b) {
        sum += binSum_[b];
        count += binCount_[b];
    }
    return count > 0 ? LoudnessOf(sum / static_cast<double>(count)) : kSilence;
}
