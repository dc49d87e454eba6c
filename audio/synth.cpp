// The sound effects' synthesis. Owns the effects' fixed buffers; only SynthesizeEffects writes them.
#include "audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

constexpr int Frames(double seconds)
{
    return static_cast<int>(seconds * kSampleRate);
}

// Lengths in frames, in the order of Effect.
constexpr std::array<int, kEffectCount> kEffectFrames = {
    Frames(0.22),  // Beam: a little longer than the 0.2 s the beam shows
    Frames(0.70),  // GunExplosion: as long as the explosion's particles fly
    Frames(0.45),  // MissileExplosion
    Frames(0.35),  // Launch
    Frames(0.60),  // ShieldLost
    Frames(0.80),  // LevelUp
    Frames(1.60),  // GameOver
};

constexpr int TotalFrames()
{
    int total = 0;
    for (const int frames : kEffectFrames) {
        total += frames;
    }
    return total;
}

constexpr double kAttackTime = 0.003;   // seconds of fade-in at every effect's start
constexpr double kReleaseTime = 0.012;  // seconds of fade-out at every effect's end

// All effects one after the other; an effect's start is the sum of the lengths before it.
std::array<float, TotalFrames()> pool{};

float* EffectStart(Effect effect)
{
    int offset = 0;
    for (int i = 0; i < static_cast<int>(effect); ++i) {
        offset += kEffectFrames[static_cast<std::size_t>(i)];
    }
    return pool.data() + offset;
}

int EffectFrames(Effect effect)
{
    return kEffectFrames[static_cast<std::size_t>(effect)];
}

// The synthesizer's own noise (xorshift32), so that the game's generator is never drawn from.
struct Noise {
    std::uint32_t state = 0x9E3779B9u;
    float Next()  // uniform in [-1, 1)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state * (2.0 / 4294967296.0) - 1.0);
    }
};

// A one-pole low-pass filter; cutoff in hertz, may change every sample.
struct LowPass {
    double y = 0.0;
    double Run(double x, double cutoff)
    {
        const double a = 1.0 - std::exp(-kTwoPi * cutoff / kSampleRate);
        y += a * (x - y);
        return y;
    }
};

// A phase accumulator, so that a sweeping frequency never jumps in phase.
struct Oscillator {
    double phase = 0.0;  // in cycles, [0, 1)
    double Sine(double frequency)
    {
        const double value = std::sin(kTwoPi * phase);
        Advance(frequency);
        return value;
    }
    void Advance(double frequency)
    {
        phase += frequency / kSampleRate;
        phase -= std::floor(phase);
    }
};

// Exponential glide from start to end hertz as t runs from 0 to 1.
double Glide(double start, double end, double t)
{
    return start * std::pow(end / start, t);
}

void MakeBeam(float* out, int frames)
{
    Oscillator tone;
    Oscillator wobble;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / frames;
        const double frequency = Glide(1800.0, 260.0, t) * (1.0 + 0.03 * wobble.Sine(38.0));
        const double phase = tone.phase;
        const double value = std::sin(kTwoPi * phase) + 0.35 * std::sin(2.0 * kTwoPi * phase);
        tone.Advance(frequency);
        out[i] = static_cast<float>(value * std::exp(-4.0 * t));
    }
}

// Noise darkening as it fades, under a thump falling from thumpStart to thumpEnd hertz.
void MakeExplosion(float* out, int frames, double brightness, double thumpStart, double thumpEnd, double decay)
{
    Noise noise;
    LowPass body;
    LowPass body2;
    Oscillator thump;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / frames;
        const double cutoff = 200.0 + brightness * std::exp(-5.0 * t);
        const double rumble = body2.Run(body.Run(noise.Next(), cutoff), cutoff);
        const double low = thump.Sine(Glide(thumpStart, thumpEnd, t)) * std::exp(-7.0 * t);
        out[i] = static_cast<float>((2.5 * rumble + 0.8 * low) * std::exp(-decay * t));
    }
}

void MakeLaunch(float* out, int frames)
{
    Noise noise;
    LowPass low;
    LowPass high;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / frames;
        const double centre = Glide(400.0, 2400.0, t);
        // A band of noise around the rising centre: low-pass at 1.5 x centre less low-pass at centre / 1.5.
        const double x = noise.Next();
        const double band = low.Run(x, centre * 1.5) - high.Run(x, centre / 1.5);
        const double swell = std::sin(kPi * std::min(1.0, t * 1.6)) * (1.0 - t) + t * (1.0 - t);
        out[i] = static_cast<float>(band * swell);
    }
}

void MakeShieldLost(float* out, int frames)
{
    Oscillator buzz;
    Oscillator ring;
    Noise noise;
    LowPass grit;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / frames;
        const double square = std::tanh(4.0 * buzz.Sine(Glide(150.0, 55.0, t)));  // a soft square
        const double value = square * (0.6 + 0.4 * ring.Sine(31.0)) + 0.5 * grit.Run(noise.Next(), 3000.0);
        out[i] = static_cast<float>(value * std::exp(-2.5 * t));
    }
}

void MakeLevelUp(float* out, int frames)
{
    constexpr std::array<double, 4> kNotes = {523.25, 659.26, 783.99, 1046.50};  // C, E, G, C
    constexpr double kNoteGap = 0.12;  // seconds between two notes' starts
    std::fill(out, out + frames, 0.0f);
    for (std::size_t n = 0; n < kNotes.size(); ++n) {
        const int start = Frames(kNoteGap * static_cast<double>(n));
        Oscillator tone;
        for (int i = start; i < frames; ++i) {
            const double age = static_cast<double>(i - start) / kSampleRate;
            // Each note fades in over 4 ms and rings out: no step where it begins.
            const double envelope = std::min(1.0, age / 0.004) * std::exp(-6.0 * age);
            const double phase = tone.phase;
            const double value = std::sin(kTwoPi * phase) + 0.25 * std::sin(3.0 * kTwoPi * phase);
            tone.Advance(kNotes[n]);
            out[i] += static_cast<float>(value * envelope);
        }
    }
}

void MakeGameOver(float* out, int frames)
{
    Oscillator tone;
    Oscillator tremolo;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / frames;
        const double phase = tone.phase;
        // The first three harmonics of a sawtooth: warm, and free of aliasing at these pitches.
        const double value = std::sin(kTwoPi * phase) + 0.5 * std::sin(2.0 * kTwoPi * phase) +
                             0.33 * std::sin(3.0 * kTwoPi * phase);
        tone.Advance(Glide(440.0, 98.0, t));
        const double level = (1.0 - 0.35 * (0.5 + 0.5 * tremolo.Sine(5.0))) * (1.0 - 0.6 * t);
        out[i] = static_cast<float>(value * level);
    }
}

// Fades the ends in and out with raised cosines, so the first and the last sample are exactly 0
// and no effect steps in or out with a click; then scales the peak to kEffectPeak.
void Finish(float* out, int frames)
{
    const int attack = Frames(kAttackTime);
    const int release = Frames(kReleaseTime);
    for (int i = 0; i < frames; ++i) {
        double gain = 1.0;
        if (i < attack) {
            gain *= 0.5 - 0.5 * std::cos(kPi * i / attack);
        }
        const int fromEnd = frames - 1 - i;
        if (fromEnd < release) {
            gain *= 0.5 - 0.5 * std::cos(kPi * fromEnd / release);
        }
        out[i] = static_cast<float>(out[i] * gain);
    }
    float peak = 0.0f;
    for (int i = 0; i < frames; ++i) {
        peak = std::max(peak, std::fabs(out[i]));
    }
    if (peak > 0.0f) {
        const float scale = kEffectPeak / peak;
        for (int i = 0; i < frames; ++i) {
            out[i] = std::clamp(out[i] * scale, -kEffectPeak, kEffectPeak);
        }
    }
}

}  // namespace

void SynthesizeEffects()
{
    MakeBeam(EffectStart(Effect::Beam), EffectFrames(Effect::Beam));
    MakeExplosion(EffectStart(Effect::GunExplosion), EffectFrames(Effect::GunExplosion), 2500.0, 90.0, 35.0, 4.5);
    MakeExplosion(EffectStart(Effect::MissileExplosion), EffectFrames(Effect::MissileExplosion), 6000.0, 180.0, 60.0,
                  6.0);
    MakeLaunch(EffectStart(Effect::Launch), EffectFrames(Effect::Launch));
    MakeShieldLost(EffectStart(Effect::ShieldLost), EffectFrames(Effect::ShieldLost));
    MakeLevelUp(EffectStart(Effect::LevelUp), EffectFrames(Effect::LevelUp));
    MakeGameOver(EffectStart(Effect::GameOver), EffectFrames(Effect::GameOver));
    for (int e = 0; e < kEffectCount; ++e) {
        Finish(EffectStart(static_cast<Effect>(e)), EffectFrames(static_cast<Effect>(e)));
    }
}

EffectSamples EffectSound(Effect effect)
{
    return {EffectStart(effect), EffectFrames(effect)};
}
