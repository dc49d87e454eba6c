// A loudness meter after ITU-R BS.1770: K-weighting, 400 ms windows, the momentary loudness and the
// gated integrated loudness, in LUFS. Fixed storage, no allocation: the synthesizer sets each effect's
// level with it, the tests and the measuring tool read the mix with it. Each meter is its owner's.
#pragma once

#include <array>
#include <cstdint>

class LoudnessMeter {
public:
    static constexpr int kRate = 48000;      // the only rate it weights for
    static constexpr int kMaxChannels = 2;
    static constexpr double kSilence = -200.0;  // what it reports for no sound at all

    explicit LoudnessMeter(int channels = 2);

    // Frames of interleaved samples, full scale 1.
    void Add(const float* frames, int count);
    // The same from 16-bit samples, full scale 32767.
    void Add(const std::int16_t* frames, int count);

    // The loudest 400 ms window so far (windows step 10 ms; the sound counts as preceded by silence).
    double MomentaryMax() const;
    // The loudness of the whole run, gated at -70 LUFS and 10 LU under the ungated mean; 400 ms
    // blocks stepping 100 ms from the start, as the recommendation has it (a sound shorter than
    // 400 ms is measured with the silence after it).
    double Integrated() const;
    // The mean square of the last whole 10 ms step (channels summed), K-weighted; 0 before the first.
    double LastStepMeanSquare() const { return steps_[static_cast<std::size_t>((stepIndex_ + kWindowSteps - 1) % kWindowSteps)]; }
    // Whole 10 ms steps so far.
    std::int64_t Steps() const { return stepsDone_; }

private:
    static constexpr int kStepFrames = kRate / 100;  // 10 ms
    static constexpr int kWindowSteps = 40;          // 400 ms
    static constexpr int kBlockSteps = 10;           // a gating block every 100 ms
    // Gating blocks are kept as a histogram of 0.05 LU bins from -70 to +10 LUFS, each with the sum
    // of its blocks' mean squares, so that the gates are exact but for the bin a gate falls in.
    static constexpr int kBins = 1600;
    static constexpr double kBinLow = -70.0;
    static constexpr double kBinWidth = 0.05;

    struct Biquad {
        double b0, b1, b2, a1, a2;
        double z1 = 0.0, z2 = 0.0;
        double Run(double x);
    };

    void AddSample(int channel, double x);
    void EndStep();

    int channels_;
    std::array<Biquad, kMaxChannels> shelf_;
    std::array<Biquad, kMaxChannels> highPass_;
    double stepSum_ = 0.0;  // weighted squares of the step under way, all channels summed
    int stepFrames_ = 0;
    int channel_ = 0;       // the channel of the next sample
    std::array<double, kWindowSteps> steps_{};  // the last 40 steps' mean squares, a ring
    int stepIndex_ = 0;
    std::int64_t stepsDone_ = 0;
    double windowSum_ = 0.0;
    double maxWindow_ = 0.0;
    std::array<double, kBins> binSum_{};
    std::array<std::int64_t, kBins> binCount_{};
};

// The loudness in LUFS of a mean square (summed over channels).
double LoudnessOf(double meanSquare);
