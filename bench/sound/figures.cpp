// The sound's figures: meters over rendered samples and the renders they read. Each call's state is
// its own but for the sound path's, which a render resets and drives alone.
#include "bench/sound/figures.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "audio/event_sounds.h"
#include "audio/loudness.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "weapons/laser.h"
#include "world/start.h"
#include "world/step.h"
#include "world/world.h"
#include "world/world_events.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kStepFrames = kSampleRate / 100;  // the loudness meter's 10 ms

// An RBJ biquad, transposed direct form II.
struct Biquad {
    double b0, b1, b2, a1, a2, z1 = 0.0, z2 = 0.0;
    static Biquad Pass(double hertz, double q, bool high)
    {
        const double w = 2.0 * kPi * hertz / kSampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        const double c = std::cos(w);
        const double edge = high ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0;
        return {edge / a0, (high ? -2.0 : 2.0) * edge / a0, edge / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
    }
    double Run(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// A fourth-order Butterworth edge: two biquads.
struct Edge {
    Biquad first;
    Biquad second;
    Edge(double hertz, bool high) : first(Biquad::Pass(hertz, 0.5412, high)), second(Biquad::Pass(hertz, 1.3066, high)) {}
    double Run(double x) { return second.Run(first.Run(x)); }
};

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(values.size() - 1));
    return values[at];
}

double ToDb(double power)
{
    return power > 1e-30 ? 10.0 * std::log10(power) : -300.0;
}

// The K-weighted mean square of each 10 ms step, both sides summed.
std::vector<double> StepPowers(const float* stereo, std::size_t frames)
{
    LoudnessMeter meter(2);
    std::vector<double> steps;
    steps.reserve(frames / kStepFrames);
    for (std::size_t at = 0; at + kStepFrames <= frames; at += kStepFrames) {
        meter.Add(stereo + 2 * at, kStepFrames);
        steps.push_back(meter.LastStepMeanSquare());
    }
    return steps;
}

std::vector<float> ToFloat(const StereoSamples& stereo)
{
    std::vector<float> out(stereo.size());
    for (std::size_t i = 0; i < stereo.size(); ++i) {
        out[i] = static_cast<float>(stereo[i] / 32767.0);
    }
    return out;
}

// The true-peak meter's interpolation: 8 points a sample, each from 32 samples around it.
constexpr int kOversampling = 8;
constexpr int kReach = 16;  // samples each side
struct TruePeakFilter {
    std::array<std::array<double, 2 * kReach>, kOversampling> taps{};
    double largestGain = 1.0;
    TruePeakFilter()
    {
        for (int p = 1; p < kOversampling; ++p) {
            double absolute = 0.0;
            for (int k = 0; k < 2 * kReach; ++k) {
                // Tap k reads sample n - kReach + 1 + k; the point lies p/8 after sample n.
                const double x = static_cast<double>(k - kReach + 1) - static_cast<double>(p) / kOversampling;
                const double blackman = 0.42 + 0.5 * std::cos(kPi * x / (kReach + 0.5)) + 0.08 * std::cos(2.0 * kPi * x / (kReach + 0.5));
                taps[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)] = std::sin(kPi * x) / (kPi * x) * blackman;
                absolute += std::fabs(taps[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)]);
            }
            largestGain = std::max(largestGain, absolute);
        }
    }
};

double ChannelTruePeak(const std::vector<float>& side, const TruePeakFilter& filter)
{
    // Each block's loudest sample: a point is read only where the samples in its reach could make it
    // the loudest so far.
    constexpr std::size_t kBlock = 2 * kReach;
    std::vector<float> blockPeak(side.size() / kBlock + 1, 0.0f);
    double peak = 0.0;
    for (std::size_t i = 0; i < side.size(); ++i) {
        blockPeak[i / kBlock] = std::max(blockPeak[i / kBlock], std::fabs(side[i]));
        peak = std::max(peak, static_cast<double>(std::fabs(side[i])));
    }
    for (std::size_t n = kReach; n + kReach < side.size(); ++n) {
        const std::size_t b = n / kBlock;
        const float near = std::max({blockPeak[b], blockPeak[b > 0 ? b - 1 : 0], blockPeak[std::min(b + 1, blockPeak.size() - 1)]});
        if (near * filter.largestGain <= peak) {
            continue;
        }
        for (int p = 1; p < kOversampling; ++p) {
            double value = 0.0;
            for (int k = 0; k < 2 * kReach; ++k) {
                value += filter.taps[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)] * side[n - kReach + 1 + static_cast<std::size_t>(k)];
            }
            peak = std::max(peak, std::fabs(value));
        }
    }
    return peak;
}

// The session's renders: which effect's plays are made silent (kEffectCount for none), and where
// each event's sound began.
struct Onset {
    Effect effect;
    std::size_t frame;
    float gain;
};
int silencedEffect = kEffectCount;
std::vector<Onset>* onsets = nullptr;
std::size_t framesSoFar = 0;

// The game's path from an event to a voice, the queue left out: the sound starts in the same fill.
void StartEventSound(const WorldEvent& event)
{
    if (event.kind == WorldEventKind::LevelUp) {
        SetPlayRunning(true);  // the music follows the new tempo and key
    }
    SoundRequest request{};
    if (!SoundForEvent(event, &request)) {
        return;
    }
    const bool silent = static_cast<int>(request.effect) == silencedEffect;
    StartVoice(request.effect, silent ? 0.0f : request.gain, request.pan);
    if (onsets != nullptr) {
        onsets->push_back({request.effect, framesSoFar, request.gain});
    }
}

// A busy game, from level 4, with one effect's plays silent or none; the fill's time in microseconds.
StereoSamples RenderPlay(std::uint32_t seed, double seconds, int silenced, std::vector<Onset>* log, double* fillMicros)
{
    ResetMixer();
    StartWorld(world, {.seed = seed, .level = 4});
    silencedEffect = silenced;
    onsets = log;
    framesSoFar = 0;
    world.events = StartEventSound;
    SetPlayRunning(true);
    StereoSamples out;
    constexpr int kFramesPerStep = 512;  // a step of 1/60 s and the output's buffer, as the game has them
    StereoSamples block(2 * kFramesPerStep);
    double took = 0.0;
    const int steps = static_cast<int>(seconds * 60.0);
    for (int s = 0; s < steps; ++s) {
        if (s % 13 == 0) {
            SetAim(world, static_cast<float>((s * 37) % 101) / 100.0f, static_cast<float>((s * 53) % 101) / 100.0f);
        }
        if (s % 33 == 0) {
            FireLaser(world);  // 1.8 shots a second, as a player fires
        }
        UpdateWorld(world, 1.0 / 60);
        if (world.shields <= 0) {
            world.shields = 3;  // a session of play, not of the game-over screen
        }
        for (const int frames : {kFramesPerStep, kSampleRate / 60 - kFramesPerStep}) {
            const auto begin = std::chrono::steady_clock::now();
            FillSound(block.data(), frames);
            took += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
            out.insert(out.end(), block.begin(), block.begin() + 2 * frames);
            framesSoFar += static_cast<std::size_t>(frames);
        }
    }
    world.events = nullptr;
    SetPlayRunning(false);
    onsets = nullptr;
    if (fillMicros != nullptr) {
        *fillMicros = took;
    }
    return out;
}

// Each play's loudest 400 ms in what the plays of one effect added, in LUFS: the windows that end
// after the play begins and before the next play of the same effect, within its length and 400 ms.
std::vector<double> PlayLoudness(const std::vector<double>& steps, const std::vector<Onset>& plays, Effect effect)
{
    constexpr int kWindow = 40;
    const int length = EffectSound(effect).count / kStepFrames + 1;
    std::vector<std::size_t> starts;
    for (const Onset& o : plays) {
        if (o.effect == effect) {
            starts.push_back(o.frame / kStepFrames);
        }
    }
    std::vector<double> loudness;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        std::size_t last = std::min(starts[i] + static_cast<std::size_t>(length + kWindow), steps.size());
        if (i + 1 < starts.size()) {
            last = std::min(last, starts[i + 1]);
        }
        double loudest = 0.0;
        for (std::size_t end = starts[i] + 1; end <= last; ++end) {
            double sum = 0.0;
            for (std::size_t s = end >= kWindow ? end - kWindow : 0; s < end; ++s) {
                sum += steps[s];
            }
            loudest = std::max(loudest, sum / kWindow);
        }
        const double lufs = LoudnessOf(loudest);
        if (lufs > -70.0) {  // a play dropped for want of a voice added nothing
            loudness.push_back(lufs);
        }
    }
    return loudness;
}

}  // namespace

double Median(std::vector<double> values)
{
    return Percentile(std::move(values), 0.5);
}

double TruePeakDb(const StereoSamples& stereo)
{
    static const TruePeakFilter filter;
    std::array<std::vector<float>, 2> sides;
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        sides[0].push_back(static_cast<float>(stereo[i] / 32768.0));
        sides[1].push_back(static_cast<float>(stereo[i + 1] / 32768.0));
    }
    const double peak = std::max(ChannelTruePeak(sides[0], filter), ChannelTruePeak(sides[1], filter));
    return 20.0 * std::log10(std::max(peak, 1e-9));
}

double LoudnessRange(const StereoSamples& stereo)
{
    const std::vector<float> samples = ToFloat(stereo);
    const std::vector<double> steps = StepPowers(samples.data(), samples.size() / 2);
    constexpr std::size_t kShortTerm = 300;  // 3 s of 10 ms steps
    std::vector<double> windows;
    double sum = 0.0;
    for (std::size_t s = 0; s < steps.size(); ++s) {
        sum += steps[s] - (s >= kShortTerm ? steps[s - kShortTerm] : 0.0);
        if (s + 1 >= kShortTerm && (s + 1) % 10 == 0) {
            const double lufs = LoudnessOf(std::max(0.0, sum) / kShortTerm);
            if (lufs > -70.0) {
                windows.push_back(lufs);
            }
        }
    }
    double mean = 0.0;
    for (const double w : windows) {
        mean += std::pow(10.0, (w + 0.691) / 10.0);
    }
    const double gate = windows.empty() ? 0.0 : LoudnessOf(mean / static_cast<double>(windows.size())) - 20.0;
    std::vector<double> kept;
    for (const double w : windows) {
        if (w > gate) {
            kept.push_back(w);
        }
    }
    return Percentile(kept, 0.95) - Percentile(kept, 0.10);
}

HighBand HighBandEnergy(const StereoSamples& stereo, double hertz)
{
    Edge edge(hertz, true);
    constexpr int kBlock = kSampleRate / 200;  // 5 ms
    std::vector<double> blocks;
    double block = 0.0;
    double total = 0.0;
    const std::size_t frames = stereo.size() / 2;
    for (std::size_t f = 0; f < frames; ++f) {
        const double y = edge.Run((stereo[2 * f] + stereo[2 * f + 1]) / 65534.0);
        block += y * y;
        total += y * y;
        if ((f + 1) % kBlock == 0) {
            blocks.push_back(block / kBlock);
            block = 0.0;
        }
    }
    const double floor = Percentile(blocks, 0.5);
    return {ToDb(total / static_cast<double>(std::max<std::size_t>(frames, 1))),
            ToDb(Percentile(blocks, 0.99)) - ToDb(floor)};
}

StereoSamples RenderMusic(int level, double seconds)
{
    ResetMixer();
    StartWorld(world, {.level = level});
    SetPlayRunning(true);
    StereoSamples out(2 * static_cast<std::size_t>(seconds * kSampleRate));
    for (std::size_t at = 0; at < out.size(); at += 2 * 512) {
        FillSound(out.data() + at, static_cast<int>(std::min<std::size_t>(512, (out.size() - at) / 2)));
    }
    SetPlayRunning(false);
    return out;
}

namespace {

// The music's pitch content, step by step: the sum of both sides, low-passed and taken one sample in
// eight (6 kHz, over every note the music plays), then the energy at each pitch of a list over
// each step.
constexpr int kDecimation = 8;

std::vector<double> Decimated(const StereoSamples& music)
{
    Edge edge(2500.0, false);
    std::vector<double> out;
    out.reserve(music.size() / 2 / kDecimation + 1);
    for (std::size_t f = 0; f < music.size() / 2; ++f) {
        const double y = edge.Run((music[2 * f] + music[2 * f + 1]) / 65534.0);
        if (f % kDecimation == 0) {
            out.push_back(y);
        }
    }
    return out;
}

// The energy at a frequency over samples [from, to) of the decimated signal (Goertzel).
double EnergyAt(const std::vector<double>& signal, std::size_t from, std::size_t to, double hertz)
{
    const double k = 2.0 * std::cos(2.0 * kPi * hertz * kDecimation / kSampleRate);
    double s1 = 0.0;
    double s2 = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        const double s0 = signal[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2);
}

}  // namespace

std::vector<double> PhraseSimilarities(const StereoSamples& music, double stepFrames, int stepsPerPhrase)
{
    const std::vector<double> signal = Decimated(music);
    const double step = stepFrames / kDecimation;
    constexpr int kPitches = 61;  // 55 Hz to 1760 Hz in semitones
    const auto phrases = static_cast<int>(static_cast<double>(signal.size()) / (step * stepsPerPhrase));
    std::vector<std::vector<double>> features(static_cast<std::size_t>(std::max(phrases, 0)));
    for (int p = 0; p < phrases; ++p) {
        for (int s = 0; s < stepsPerPhrase; ++s) {
            const auto from = static_cast<std::size_t>((p * stepsPerPhrase + s) * step);
            const auto to = static_cast<std::size_t>((p * stepsPerPhrase + s + 1) * step);
            for (int i = 0; i < kPitches; ++i) {
                const double hertz = 55.0 * std::exp2(i / 12.0);
                features[static_cast<std::size_t>(p)].push_back(std::sqrt(EnergyAt(signal, from, to, hertz)));
            }
        }
    }
    std::vector<double> similarities;
    for (std::size_t p = 1; p < features.size(); ++p) {
        double dot = 0.0;
        double a = 0.0;
        double b = 0.0;
        for (std::size_t i = 0; i < features[p].size(); ++i) {
            dot += features[p][i] * features[p - 1][i];
            a += features[p][i] * features[p][i];
            b += features[p - 1][i] * features[p - 1][i];
        }
        similarities.push_back(a > 0.0 && b > 0.0 ? dot / std::sqrt(a * b) : 0.0);
    }
    return similarities;
}

double TuningDb(const StereoSamples& music)
{
    const std::vector<double> signal = Decimated(music);
    const std::size_t step = kSampleRate / 4 / kDecimation;  // 250 ms: 4 Hz apart, under a quarter tone
    double inTune = 0.0;
    double between = 0.0;
    for (std::size_t from = 0; from + step <= signal.size(); from += step) {
        for (int i = 0; i < 36; ++i) {
            const double hertz = 220.0 * std::exp2(i / 12.0);
            inTune += EnergyAt(signal, from, from + step, hertz);
            between += EnergyAt(signal, from, from + step, hertz * std::exp2(1.0 / 24.0));
        }
    }
    return ToDb(inTune) - ToDb(between);
}

BusySession RenderBusySession(std::uint32_t seed, double seconds)
{
    BusySession session;
    std::vector<Onset> plays;
    double fillMicros = 0.0;
    session.mix = RenderPlay(seed, seconds, kEffectCount, &plays, &fillMicros);
    session.fillShare = fillMicros / (seconds * 1e6);
    session.lowestLimiterDb = 20.0 * std::log10(static_cast<double>(std::max(LowestLimiterGain(), 1e-6f)));
    session.limitedMs = 1000.0 * static_cast<double>(LimitedFrames()) / kSampleRate;
    const std::vector<float> mix = ToFloat(session.mix);
    for (int e = 0; e < kEffectCount; ++e) {
        const auto effect = static_cast<Effect>(e);
        std::vector<double> distance;
        for (const Onset& o : plays) {
            if (o.effect == effect) {
                distance.push_back(20.0 * std::log10(std::max(o.gain, 1e-6f)));
            }
        }
        if (distance.empty()) {
            continue;
        }
        // What this effect's plays added: the mix less the same session with them silent.
        double again = 0.0;
        const std::vector<float> without = ToFloat(RenderPlay(seed, seconds, e, nullptr, &again));
        session.fillShare = std::min(session.fillShare, again / (seconds * 1e6));  // as much work: the least load
        std::vector<float> added(mix.size());
        for (std::size_t i = 0; i < mix.size(); ++i) {
            added[i] = mix[i] - without[i];
        }
        const std::vector<double> loudness = PlayLoudness(StepPowers(added.data(), added.size() / 2), plays, effect);
        EventFigures& figures = session.events[static_cast<std::size_t>(e)];
        figures.count = static_cast<int>(loudness.size());
        figures.medianMomentary = loudness.empty() ? -200.0 : Median(loudness);
        figures.medianDistanceDb = Median(distance);
    }
    return session;
}

SilenceTiming TimeSilence(double seconds, bool afterMusic)
{
    ResetMixer();
    StartWorld(world, {.level = 1});
    StereoSamples block(2 * 512);
    if (afterMusic) {
        SetPlayRunning(true);
        for (int b = 0; b < 3 * kSampleRate / 512; ++b) {
            FillSound(block.data(), 512);
        }
    } else {
        StartVoice(Effect::GunExplosion, 1.0f, 0.0f);
    }
    SetPlayRunning(false);
    const auto blocks = static_cast<int>(seconds * kSampleRate / 512);
    const int perSecond = kSampleRate / 512;
    std::vector<double> early;
    std::vector<double> late;
    for (int b = 0; b < blocks; ++b) {
        const auto begin = std::chrono::steady_clock::now();
        FillSound(block.data(), 512);
        const double took = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
        if (b >= 2 * perSecond && b < 30 * perSecond) {
            early.push_back(took);
        }
        if (b >= blocks - 30 * perSecond) {
            late.push_back(took);
        }
    }
    return {Median(early), Median(late), Percentile(early, 0.05), Percentile(late, 0.05)};
}

double SynthesisMilliseconds()
{
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        const auto begin = std::chrono::steady_clock::now();
        PrepareSound();
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    return Median(runs);
}
