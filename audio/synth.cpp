// The sound effects' synthesis and the table of effects. Owns the effects' fixed buffers; only
// SynthesizeEffects writes them.
#include "audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "audio/loudness.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

constexpr int Frames(double seconds)
{
    return static_cast<int>(seconds * kSampleRate);
}

// The synthesizer's own noise (xorshift32), so that the game's generator is never drawn from.
struct Noise {
    std::uint32_t state = 0x9E3779B9u;
    double Next()  // uniform in [-1, 1)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state * (2.0 / 4294967296.0) - 1.0;
    }
};

// A one-pole low-pass filter; cutoff in hertz, may change every sample. Two in a row at the same
// cutoff share its coefficient.
struct LowPass {
    double y = 0.0;
    static double Coefficient(double cutoff) { return 1.0 - std::exp(-kTwoPi * cutoff / kSampleRate); }
    double Run(double x, double coefficient)
    {
        y += coefficient * (x - y);
        return y;
    }
};

// A state-variable filter (the trapezoidal form: stable while its centre sweeps). Band() is the
// band-pass at unit gain at the centre, so a narrow one rings at its centre rather than growing.
struct BandPass {
    double ic1 = 0.0;
    double ic2 = 0.0;
    double Run(double x, double centre, double q)
    {
        const double g = std::tan(kPi * std::min(centre, 0.45 * kSampleRate) / kSampleRate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        return k * v1;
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
    // The first harmonics of a tone, each weighted: a bright tone without aliasing at these pitches.
    // Each harmonic's sine from the two under it (sin (h+1)x = 2 cos x sin hx - sin (h-1)x): one sine
    // and one cosine a sample, however many harmonics.
    template <std::size_t N>
    double Harmonics(double frequency, const std::array<double, N>& weights)
    {
        const double x = kTwoPi * phase;
        const double twiceCosine = 2.0 * std::cos(x);
        double below = 0.0;
        double current = std::sin(x);
        double value = 0.0;
        for (std::size_t h = 0; h < N; ++h) {
            value += weights[h] * current;
            const double next = twiceCosine * current - below;
            below = current;
            current = next;
        }
        Advance(frequency);
        return value;
    }
    void Advance(double frequency)
    {
        phase += frequency / kSampleRate;
        phase -= std::floor(phase);
    }
};

// An exponential glide from start to end over a number of frames, then held at end: one product a
// frame, in place of a power.
struct Glide {
    double value;
    double factor;
    int left;
    Glide(double start, double end, int frames)
        : value(start), factor(std::pow(end / start, 1.0 / std::max(frames, 1))), left(frames) {}
    double Next()
    {
        const double now = value;
        if (left > 0) {
            value *= factor;
            --left;
        }
        return now;
    }
};

// A sine at a fixed frequency, by turning a point on the unit circle a fixed angle each frame: a
// slow wobble or tremolo for two products a frame, in place of a sine.
struct Rotor {
    double sine = 0.0;
    double cosine = 1.0;
    double stepSine;
    double stepCosine;
    explicit Rotor(double frequency)
        : stepSine(std::sin(kTwoPi * frequency / kSampleRate)), stepCosine(std::cos(kTwoPi * frequency / kSampleRate)) {}
    double Next()
    {
        const double now = sine;
        const double s = sine * stepCosine + cosine * stepSine;
        cosine = cosine * stepCosine - sine * stepSine;
        sine = s;
        return now;
    }
};

// An exponential decay from 1, falling by e every `seconds`: one product a frame.
struct Decay {
    double value = 1.0;
    double factor;
    explicit Decay(double seconds) : factor(std::exp(-1.0 / (seconds * kSampleRate))) {}
    double Next()
    {
        const double now = value;
        value *= factor;
        return now;
    }
};

double Seconds(int frame)
{
    return static_cast<double>(frame) / kSampleRate;
}

// The laser: a bright zap falling from 2 kHz, every part of it above the small speaker's 250 Hz.
void MakeBeam(float* out, int frames)
{
    Oscillator tone;
    Rotor wobble(38.0);
    Glide fall(2000.0, 380.0, frames);
    Decay envelope(static_cast<double>(frames) / (3.5 * kSampleRate));
    for (int i = 0; i < frames; ++i) {
        const double frequency = fall.Next() * (1.0 + 0.03 * wobble.Next());
        const double value = tone.Harmonics(frequency, std::array{1.0, 0.35, 0.2});
        out[i] = static_cast<float>(value * envelope.Next());
    }
}

// An explosion in three layers: a short crack of noise in 2-6 kHz, a thump whose pitch drops, with
// strong harmonics (they carry it on small speakers), and a body of noise darkening as it fades.
struct Blast {
    double crackCentre;  // hertz
    double crackTime;    // seconds for the crack to fall by e
    double thumpStart;   // hertz
    double thumpEnd;
    double thumpTime;
    double bodyBright;   // hertz of the body's low-pass at the start
    double bodyTime;
};

void MakeBlast(float* out, int frames, const Blast& blast)
{
    Noise noise;
    BandPass crack;
    LowPass body;
    LowPass body2;
    Oscillator thump;
    Glide pitch(blast.thumpStart, blast.thumpEnd, Frames(2.0 * blast.thumpTime));
    Decay crackFall(blast.crackTime);
    Decay thumpFall(blast.thumpTime);
    Decay bodyFall(blast.bodyTime);
    for (int i = 0; i < frames; ++i) {
        const double x = noise.Next();
        const double crackPart = crack.Run(x, blast.crackCentre, 0.9) * crackFall.Next();
        const double thumpPart = thump.Harmonics(pitch.Next(), std::array{1.0, 0.7, 0.5, 0.35, 0.25}) * thumpFall.Next();
        const double bodyLevel = bodyFall.Next();
        const double a = LowPass::Coefficient(500.0 + blast.bodyBright * bodyLevel);
        const double bodyPart = body2.Run(body.Run(x, a), a) * bodyLevel;
        out[i] = static_cast<float>(2.6 * crackPart + 0.6 * thumpPart + 2.0 * bodyPart);
    }
}

void MakeGunExplosion(float* out, int frames)
{
    MakeBlast(out, frames, {3500.0, 0.045, 200.0, 50.0, 0.16, 2500.0, 0.28});
}

void MakeMissileExplosion(float* out, int frames)
{
    MakeBlast(out, frames, {4500.0, 0.030, 240.0, 70.0, 0.09, 5000.0, 0.16});
}

// A missile leaving its gun: noise through a narrow band-pass whose centre rises, a whoosh, and over
// it a whistle a fifth above the band, warbling, where the beam has little: the warning is heard
// through the firing.
void MakeLaunch(float* out, int frames)
{
    Noise noise;
    BandPass sweep;
    BandPass sweep2;
    Oscillator whistle;
    Rotor warble(23.0);
    Glide rise(350.0, 3200.0, frames);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / frames;
        const double centre = rise.Next();
        const double band = sweep2.Run(sweep.Run(noise.Next(), centre, 5.0), centre, 5.0);
        const double tone = whistle.Sine(1.5 * centre * (1.0 + 0.02 * warble.Next()));
        const double swell = std::sin(kPi * std::pow(t, 0.6));
        out[i] = static_cast<float>((band + 0.25 * tone) * swell);
    }
}

// The ship hit: an alarm's harsh warble between 400 and 1500 Hz, where a small speaker plays it loud.
void MakeShieldLost(float* out, int frames)
{
    Oscillator buzz;
    Rotor warble(9.0);
    Rotor rough(33.0);
    Noise noise;
    BandPass grit;
    Glide fall(660.0, 490.0, frames);
    Decay gritFall(0.08);
    Decay envelope(static_cast<double>(frames) / (1.6 * kSampleRate));
    for (int i = 0; i < frames; ++i) {
        const double pitch = fall.Next() * (1.0 + 0.06 * warble.Next());
        const double tone = buzz.Harmonics(pitch, std::array{1.0, 0.55, 0.2});
        const double value = tone * (0.6 + 0.4 * rough.Next()) + 0.5 * grit.Run(noise.Next(), 1000.0, 1.5) * gritFall.Next();
        out[i] = static_cast<float>(value * envelope.Next());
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
        Decay ring(1.0 / 6.0);
        for (int i = start; i < frames; ++i) {
            const double age = Seconds(i - start);
            // Each note fades in over 4 ms and rings out: no step where it begins.
            const double envelope = std::min(1.0, age / 0.004) * ring.Next();
            const double value = tone.Harmonics(kNotes[n], std::array{1.0, 0.0, 0.25});
            out[i] += static_cast<float>(value * envelope);
        }
    }
}

// A long falling tone that fades out over its last 450 ms. Its upper harmonics keep it heard on a
// small speaker when the fundamental has fallen under 250 Hz.
void MakeGameOver(float* out, int frames)
{
    constexpr double kFadeSeconds = 0.45;
    Oscillator tone;
    Rotor tremolo(5.0);
    const int fadeStart = frames - Frames(kFadeSeconds);
    Glide fall(440.0, 98.0, frames);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / frames;
        const double value = tone.Harmonics(fall.Next(), std::array{1.0, 0.6, 0.45, 0.35, 0.25});
        double level = (1.0 - 0.3 * (0.5 + 0.5 * tremolo.Next())) * (1.0 - 0.4 * t);
        if (i >= fadeStart) {
            level *= 0.5 + 0.5 * std::cos(kPi * (i - fadeStart) / (frames - fadeStart));
        }
        out[i] = static_cast<float>(value * level);
    }
}

// The mix's plan. The loud events sit between -16 and -12 LUFS; the shield's loss and the game's end
// loudest, since they matter most; the beam, the most frequent sound, 3.5 to 4 dB under each
// explosion, so that it never masks what it hit. The rule of the mix in play: the beam gives way
// (4.4 dB) under every event that tells the player something (an explosion, a launch, the shield's
// loss, the end), so that in a busy minute each of those is heard at or over the beam's level as
// the player hears it (the median of each one's loudest 400 ms against the beam's), an explosion far
// down the trench included: the distance takes at most 6 dB off. The launch, the warning that a
// missile comes, is a rising whistle over its whoosh, at the explosions' level: a cue that cuts
// through rather than a sound under the beam.
constexpr std::array<EffectRow, kEffectCount> kEffectTable = {{
    {Effect::Beam, "beam", MakeBeam, 0.24, -18.0, VoiceClaim::Urgent, false, false,
     "the laser firing: the player's own, most frequent sound"},
    {Effect::GunExplosion, "gun-explosion", MakeGunExplosion, 0.90, -14.0, VoiceClaim::Yielding, false, true,
     "a gun blown up: the reward for a hit"},
    {Effect::MissileExplosion, "missile-explosion", MakeMissileExplosion, 0.55, -14.5, VoiceClaim::Yielding, false, true,
     "a missile blown up, shot down or against the ship"},
    {Effect::Launch, "launch", MakeLaunch, 0.45, -15.0, VoiceClaim::Yields, false, true,
     "a gun launching a missile: where the threat comes from"},
    {Effect::ShieldLost, "shield-lost", MakeShieldLost, 0.70, -12.5, VoiceClaim::Urgent, true, true,
     "the ship hit: the warning that must cut through"},
    {Effect::LevelUp, "level-up", MakeLevelUp, 0.80, -15.5, VoiceClaim::Yields, false, false,
     "a level passed: four rising notes"},
    {Effect::GameOver, "game-over", MakeGameOver, 1.80, -12.0, VoiceClaim::Urgent, true, true,
     "the game's end: the last and loudest word"},
}};

// An effect added to the enum without a row leaves a row of zeros here, and the build stops.
constexpr bool EveryEffectHasItsRow()
{
    for (int e = 0; e < kEffectCount; ++e) {
        const EffectRow& row = kEffectTable[static_cast<std::size_t>(e)];
        if (static_cast<int>(row.effect) != e || row.make == nullptr || row.seconds <= 0.0 || row.name == nullptr) {
            return false;
        }
    }
    return true;
}
static_assert(EveryEffectHasItsRow(), "every effect needs its row in kEffectTable, in the enum's order");

constexpr int TotalFrames()
{
    int total = 0;
    for (const EffectRow& row : kEffectTable) {
        total += Frames(row.seconds);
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
        offset += Frames(kEffectTable[static_cast<std::size_t>(i)].seconds);
    }
    return pool.data() + offset;
}

int EffectFrames(Effect effect)
{
    return Frames(EffectPlan(effect).seconds);
}

// The loudest 400 ms of a mono buffer followed by silence, in LUFS.
double MomentaryMax(const float* samples, int frames)
{
    LoudnessMeter meter(1);
    meter.Add(samples, frames);
    const std::array<float, 480> silence{};
    for (int i = 0; i < 40; ++i) {
        meter.Add(silence.data(), static_cast<int>(silence.size()));
    }
    return meter.MomentaryMax();
}

// Sets a buffer's loudness to the row's.
void SetLoudness(float* out, int frames, double loudness)
{
    const double measured = MomentaryMax(out, frames);
    if (measured > LoudnessMeter::kSilence) {
        const auto scale = static_cast<float>(std::pow(10.0, (loudness - measured) / 20.0));
        for (int i = 0; i < frames; ++i) {
            out[i] *= scale;
        }
    }
}

// Rounds off the peaks over kPeakKnee smoothly toward kPeakCeiling (an explosion's crack would
// otherwise peak near full scale), so that two loud sounds together still pass under the limiter.
constexpr float kPeakKnee = 0.35f;
constexpr float kPeakCeiling = 0.5f;  // -6 dB of full scale

void RoundPeaks(float* out, int frames)
{
    for (int i = 0; i < frames; ++i) {
        const float size = std::fabs(out[i]);
        if (size > kPeakKnee) {
            const float rounded = kPeakKnee + (kPeakCeiling - kPeakKnee) * std::tanh((size - kPeakKnee) / (kPeakCeiling - kPeakKnee));
            out[i] = std::copysign(rounded, out[i]);
        }
    }
}

// Sets the level to the row's loudness with the peaks rounded off (twice: rounding takes a little
// loudness away, and setting it again adds a little peak back); then fades the ends in and out with
// raised cosines, so the first and the last sample are exactly 0 and no effect steps in or out with
// a click, and sets the level once more for what the fades took.
void Finish(float* out, int frames, double loudness)
{
    for (int pass = 0; pass < 2; ++pass) {
        SetLoudness(out, frames, loudness);
        RoundPeaks(out, frames);
    }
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
    SetLoudness(out, frames, loudness);
}

}  // namespace

const EffectRow& EffectPlan(Effect effect)
{
    return kEffectTable[std::min(static_cast<std::size_t>(effect), kEffectTable.size() - 1)];
}

void SynthesizeEffects()
{
    for (const EffectRow& row : kEffectTable) {
        float* out = EffectStart(row.effect);
        const int frames = EffectFrames(row.effect);
        row.make(out, frames);
        Finish(out, frames, row.loudness);
    }
}

EffectSamples EffectSound(Effect effect)
{
    return {EffectStart(effect), EffectFrames(effect)};
}
