// The sound without a device: the effects as synthesized, measured as a listener's meter would
// (BS.1770 loudness, a small speaker's 250 Hz high-pass), the mixer's output, the music bed, the
// queue to the audio thread, which sound each world event makes, and what the game's sound path
// leaves of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "audio/event_sounds.h"
#include "audio/loudness.h"
#include "audio/mixer.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "audio/sound_queue.h"
#include "audio/synth.h"
#include "bench/sound/figures.h"
#include "weapons/laser.h"
#include "world/random.h"
#include "world/start.h"
#include "world/step.h"
#include "world/world.h"
#include "world/world_events.h"

// Every allocation of this test binary goes through here, so that a test can count the ones made on
// its own thread while it stands for the audio thread.
namespace {
thread_local bool countingAllocations = false;
std::atomic<int> allocationsCounted{0};
}  // namespace

__attribute__((noinline)) void* operator new(std::size_t size)
{
    if (countingAllocations) {
        allocationsCounted.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* block = std::malloc(size != 0 ? size : 1)) {
        return block;
    }
    throw std::bad_alloc();
}

__attribute__((noinline)) void operator delete(void* block) noexcept
{
    std::free(block);
}

__attribute__((noinline)) void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace {

constexpr int kMillisecond = kSampleRate / 1000;
constexpr double kPi = 3.14159265358979323846;

std::vector<Effect> AllEffects()
{
    std::vector<Effect> effects;
    for (int e = 0; e < kEffectCount; ++e) effects.push_back(static_cast<Effect>(e));
    return effects;
}

const char* Name(Effect effect) { return EffectPlan(effect).name; }

// An RBJ biquad: the high-pass a small speaker is, and band-passes to look into a sound's spectrum.
struct Biquad {
    double b0, b1, b2, a1, a2, z1 = 0.0, z2 = 0.0;
    static Biquad HighPass(double hertz) {
        const double w = 2.0 * kPi * hertz / kSampleRate, alpha = std::sin(w) / (2.0 * 0.7071);
        const double a0 = 1.0 + alpha;
        return {(1.0 + std::cos(w)) / 2.0 / a0, -(1.0 + std::cos(w)) / a0, (1.0 + std::cos(w)) / 2.0 / a0,
                -2.0 * std::cos(w) / a0, (1.0 - alpha) / a0};
    }
    static Biquad LowPass(double hertz) {
        const double w = 2.0 * kPi * hertz / kSampleRate, alpha = std::sin(w) / (2.0 * 0.7071);
        const double a0 = 1.0 + alpha;
        return {(1.0 - std::cos(w)) / 2.0 / a0, (1.0 - std::cos(w)) / a0, (1.0 - std::cos(w)) / 2.0 / a0,
                -2.0 * std::cos(w) / a0, (1.0 - alpha) / a0};
    }
    double Run(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The samples of a mono sound between two frequencies (each edge a fourth-order slope).
std::vector<float> Band(const float* samples, int count, double low, double high) {
    std::vector<float> out(samples, samples + count);
    for (int pass = 0; pass < 2; ++pass) {
        if (low > 0.0) {
            Biquad hp = Biquad::HighPass(low);
            for (float& s : out) s = static_cast<float>(hp.Run(s));
        }
        if (high > 0.0) {
            Biquad lp = Biquad::LowPass(high);
            for (float& s : out) s = static_cast<float>(lp.Run(s));
        }
    }
    return out;
}

double Energy(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    double sum = 0.0;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return sum;
}

double Db(double ratio) { return 10.0 * std::log10(ratio); }

// The loudest 400 ms of a mono sound followed by silence, in LUFS.
double MomentaryMax(const float* samples, int count) {
    LoudnessMeter meter(1);
    meter.Add(samples, count);
    const std::vector<float> silence(kSampleRate / 2, 0.0f);
    meter.Add(silence.data(), static_cast<int>(silence.size()));
    return meter.MomentaryMax();
}

double MomentaryMax(const std::vector<float>& samples) { return MomentaryMax(samples.data(), static_cast<int>(samples.size())); }

double LoudnessOfEffect(Effect effect) {
    const EffectSamples sound = EffectSound(effect);
    return MomentaryMax(sound.samples, sound.count);
}

float Peak(const float* samples, int from, int to) {
    float peak = 0.0f;
    for (int i = from; i < to; ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

// ---- the meter itself, against the recommendation's own reference figures -------------------------

TEST(LoudnessMeter, ReadsTheReferenceTonesAsTheRecommendationHasThem) {
    struct Case {
        double hertz, amplitude;
        int channels;
        double lufs;  // expected momentary and integrated loudness
        double tolerance;
    };
    // A 1 kHz sine at full scale on one channel reads -3.01 LUFS; on both, +3 dB; the K-weighting's
    // shelf lifts a 4 kHz tone, its high-pass takes a 30 Hz one down.
    const Case cases[] = {
        {1000.0, 1.0, 1, -3.01, 0.1}, {1000.0, 1.0, 2, 0.0, 0.1},  {1000.0, 0.1, 1, -23.01, 0.1},
        {4000.0, 0.1, 1, -19.5, 0.4}, {30.0, 0.1, 1, -32.0, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hertz << " Hz at " << c.amplitude << " on " << c.channels);
        LoudnessMeter meter(c.channels);
        std::vector<float> tone(static_cast<std::size_t>(c.channels) * 3 * kSampleRate);
        for (std::size_t i = 0; i < tone.size(); ++i) {
            const auto frame = static_cast<double>(i / static_cast<std::size_t>(c.channels));
            tone[i] = static_cast<float>(c.amplitude * std::sin(2.0 * kPi * c.hertz * frame / kSampleRate));
        }
        meter.Add(tone.data(), 3 * kSampleRate);
        EXPECT_NEAR(meter.MomentaryMax(), c.lufs, c.tolerance);
        EXPECT_NEAR(meter.Integrated(), c.lufs, c.tolerance);
    }
}

TEST(LoudnessMeter, GatesSilenceAndQuietStretchesOutOfTheIntegratedLoudness) {
    // Four seconds of a 1 kHz tone at -23 LUFS, then four of something else, in 16-bit samples.
    const auto integrated = [](double secondLevel) {
        std::vector<std::int16_t> samples(8 * static_cast<std::size_t>(kSampleRate), 0);
        for (int i = 0; i < 4 * kSampleRate; ++i) {
            const double tone = std::sin(2.0 * kPi * 1000.0 * i / kSampleRate);
            samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lrint(3277.0 * tone));
            samples[static_cast<std::size_t>(i + 4 * kSampleRate)] = static_cast<std::int16_t>(std::lrint(secondLevel * 32767.0 * tone));
        }
        LoudnessMeter meter(1);
        meter.Add(samples.data(), static_cast<int>(samples.size()));
        return meter.Integrated();
    };
    EXPECT_NEAR(integrated(0.1), -23.0, 0.1) << "the same tone throughout";
    EXPECT_NEAR(integrated(0.0), -23.0, 0.3) << "silence is gated out (ungated: -26)";
    EXPECT_NEAR(integrated(0.01), -23.0, 0.3) << "20 LU under is gated out (ungated: -26)";
    EXPECT_LT(integrated(0.045), -24.0) << "7 LU under is inside the gate and counts";
    LoudnessMeter silent(2);
    EXPECT_EQ(silent.Integrated(), LoudnessMeter::kSilence);
    EXPECT_EQ(silent.MomentaryMax(), LoudnessMeter::kSilence);
}

// ---- the effects as synthesized --------------------------------------------------------------------

class Synth : public testing::Test {
protected:
    static void SetUpTestSuite() { SynthesizeEffects(); }
};

TEST_F(Synth, EveryEffectIsShortAndFadesInAndOutWithoutAClick) {
    for (const Effect effect : AllEffects()) {
        SCOPED_TRACE(Name(effect));
        const EffectSamples sound = EffectSound(effect);
        ASSERT_NE(sound.samples, nullptr);
        EXPECT_GE(sound.count, 100 * kMillisecond);
        EXPECT_LE(sound.count, 2 * kSampleRate) << "an effect is short";
        for (int i = 0; i < sound.count; ++i) {
            ASSERT_TRUE(std::isfinite(sound.samples[i])) << "sample " << i;
        }
        const float peak = Peak(sound.samples, 0, sound.count);
        EXPECT_LE(peak, 0.7f) << "one effect alone leaves room for another under the limiter";
        // Exactly zero at both ends, and rising from and falling to zero over milliseconds: a click
        // is a step from silence to loud within a sample or two.
        EXPECT_EQ(sound.samples[0], 0.0f);
        EXPECT_EQ(sound.samples[sound.count - 1], 0.0f);
        EXPECT_LE(Peak(sound.samples, 0, kMillisecond / 4), 0.05f * peak);
        EXPECT_LE(Peak(sound.samples, 0, kMillisecond), 0.4f * peak);
        EXPECT_LE(Peak(sound.samples, sound.count - kMillisecond, sound.count), 0.05f * peak);
        EXPECT_LE(Peak(sound.samples, sound.count - 4 * kMillisecond, sound.count), 0.3f * peak);
    }
}

TEST_F(Synth, EveryEffectIsAsLoudAsThePlanSays) {
    for (const Effect effect : AllEffects()) {
        SCOPED_TRACE(Name(effect));
        EXPECT_NEAR(LoudnessOfEffect(effect), EffectPlan(effect).loudness, 1.0);
    }
}

TEST_F(Synth, TheMixHasItsOrderTheBeamUnderEveryExplosionTheShieldAndTheEndLoudest) {
    const double beam = LoudnessOfEffect(Effect::Beam);
    for (const Effect explosion : {Effect::GunExplosion, Effect::MissileExplosion}) {
        SCOPED_TRACE(Name(explosion));
        EXPECT_GE(LoudnessOfEffect(explosion) - beam, 3.0) << "the beam at least 3 dB under each explosion";
    }
    const double loudestOther = std::max({LoudnessOfEffect(Effect::Beam), LoudnessOfEffect(Effect::GunExplosion),
                                          LoudnessOfEffect(Effect::MissileExplosion), LoudnessOfEffect(Effect::Launch),
                                          LoudnessOfEffect(Effect::LevelUp)});
    for (const Effect loudest : {Effect::ShieldLost, Effect::GameOver}) {
        SCOPED_TRACE(Name(loudest));
        EXPECT_GT(LoudnessOfEffect(loudest), loudestOther + 1.0);
        EXPECT_LE(LoudnessOfEffect(loudest), -11.0);
    }
    for (const Effect effect : AllEffects()) {
        SCOPED_TRACE(Name(effect));
        EXPECT_GE(LoudnessOfEffect(effect), -20.0) << "no effect is lost under the mix";
    }
}

TEST_F(Synth, EveryEffectIsHeardOnASmallSpeaker) {
    // Through a 250 Hz high-pass each effect keeps most of its loudness, and the explosions stay
    // over the beam.
    const auto highPassed = [](Effect effect) {
        const EffectSamples sound = EffectSound(effect);
        return MomentaryMax(Band(sound.samples, sound.count, 250.0, 0.0));
    };
    for (const Effect effect : AllEffects()) {
        SCOPED_TRACE(Name(effect));
        EXPECT_GE(highPassed(effect), LoudnessOfEffect(effect) - 3.0);
    }
    for (const Effect explosion : {Effect::GunExplosion, Effect::MissileExplosion, Effect::ShieldLost}) {
        SCOPED_TRACE(Name(explosion));
        EXPECT_GE(highPassed(explosion), highPassed(Effect::Beam) + 1.5);
    }
}

TEST_F(Synth, EachEffectHasTheShapeItIsFor) {
    // The shield's warning: most of its energy between 400 and 1500 Hz.
    {
        const EffectSamples s = EffectSound(Effect::ShieldLost);
        const std::vector<float> all(s.samples, s.samples + s.count);
        EXPECT_GE(Energy(Band(s.samples, s.count, 400.0, 1500.0)) / Energy(all), 0.6) << "shield-lost";
    }
    // A gun's destruction: a crack of 2-6 kHz noise over its first 60 ms, and a thump under it whose
    // pitch drops: the low band's energy lies earlier than its lowest octave's.
    {
        const EffectSamples s = EffectSound(Effect::GunExplosion);
        const std::vector<float> all(s.samples, s.samples + s.count);
        const std::vector<float> crack = Band(s.samples, s.count, 2000.0, 6000.0);
        EXPECT_GE(Energy(crack, 0, 60 * kMillisecond) / Energy(all, 0, 60 * kMillisecond), 0.15) << "gun: crack";
        EXPECT_GE(Energy(crack, 0, 60 * kMillisecond) / Energy(crack), 0.5) << "gun: the crack is short";
        const auto centreOfEnergy = [](const std::vector<float>& band) {
            double weighted = 0.0, total = 0.0;
            for (std::size_t i = 0; i < band.size(); ++i) {
                weighted += static_cast<double>(i) * band[i] * band[i];
                total += static_cast<double>(band[i]) * band[i];
            }
            return weighted / total / kSampleRate;
        };
        EXPECT_LT(centreOfEnergy(Band(s.samples, s.count, 100.0, 160.0)),
                  centreOfEnergy(Band(s.samples, s.count, 40.0, 60.0))) << "gun: the thump's pitch drops";
        // The thump's harmonics: over its first 150 ms, the band a small speaker plays carries a good
        // part of what the band under it does.
        const std::size_t thump = 150 * kMillisecond;
        EXPECT_GE(Energy(Band(s.samples, s.count, 250.0, 1000.0), 0, thump) /
                      Energy(Band(s.samples, s.count, 40.0, 250.0), 0, thump), 0.3) << "gun: the thump's harmonics";
    }
    // A launch: a sweep that rises; its first quarter low, its last quarter high, each a narrow band.
    {
        const EffectSamples s = EffectSound(Effect::Launch);
        const std::vector<float> low = Band(s.samples, s.count, 250.0, 900.0);
        const std::vector<float> high = Band(s.samples, s.count, 1800.0, 5000.0);
        const std::size_t quarter = static_cast<std::size_t>(s.count) / 4;
        EXPECT_GT(Energy(low, 0, quarter), 4.0 * Energy(high, 0, quarter)) << "launch: starts low";
        EXPECT_GT(Energy(high, 3 * quarter), 4.0 * Energy(low, 3 * quarter)) << "launch: ends high";
    }
    // The game's end: fades out over its last few hundred ms, with no step.
    {
        const EffectSamples s = EffectSound(Effect::GameOver);
        const std::vector<float> all(s.samples, s.samples + s.count);
        const auto block = [&](int msFromEnd) {
            const auto to = static_cast<std::size_t>(s.count - msFromEnd * kMillisecond);
            return Energy(all, to - 50 * kMillisecond, to);
        };
        double previous = block(450);
        for (int ms = 400; ms >= 50; ms -= 50) {
            SCOPED_TRACE(testing::Message() << "game-over, " << ms << " ms before its end");
            EXPECT_LT(block(ms), previous * 1.05);
            previous = block(ms);
        }
        EXPECT_LT(Db(block(50) / block(450)), -15.0);
        EXPECT_GT(Db(block(250) / block(450)), -12.0) << "a fade, not a cut at the end";
    }
}

TEST_F(Synth, SynthesisIsTheSameEveryTimeAndDrawsNothingFromTheGamesGenerator) {
    std::vector<float> first;
    for (const Effect effect : AllEffects()) {
        const EffectSamples sound = EffectSound(effect);
        first.insert(first.end(), sound.samples, sound.samples + sound.count);
    }
    world.random.state = 4242;
    const int expected = RandomDraw(world.random);
    world.random.state = 4242;
    SynthesizeEffects();
    EXPECT_EQ(RandomDraw(world.random), expected);
    std::size_t at = 0;
    for (const Effect effect : AllEffects()) {
        const EffectSamples sound = EffectSound(effect);
        ASSERT_EQ(std::memcmp(sound.samples, first.data() + at, sizeof(float) * sound.count), 0);
        at += static_cast<std::size_t>(sound.count);
    }
}

// ---- the mixer -------------------------------------------------------------------------------------

class Mixer : public Synth {
protected:
    void SetUp() override { ResetMixer(); }
    void TearDown() override { ResetMixer(); }
    // frames stereo frames of the mix, interleaved.
    static std::vector<std::int16_t> Mix(int frames) {
        std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
        MixFrames(out.data(), frames);
        return out;
    }
    static int PeakOf(const std::vector<std::int16_t>& out, std::size_t from = 0, int channel = -1) {
        int peak = 0;
        for (std::size_t i = from; i < out.size(); ++i) {
            if (channel >= 0 && static_cast<int>(i % 2) != channel) continue;
            peak = std::max(peak, std::abs(static_cast<int>(out[i])));
        }
        return peak;
    }
    static int LargestStep(const std::vector<std::int16_t>& out) {
        int step = 0;
        for (std::size_t i = 2; i < out.size(); ++i) step = std::max(step, std::abs(out[i] - out[i - 2]));
        return step;
    }
    static double Loudness(const std::vector<std::int16_t>& out) {
        LoudnessMeter meter(2);
        meter.Add(out.data(), static_cast<int>(out.size() / 2));
        const std::vector<std::int16_t> silence(kSampleRate, 0);
        meter.Add(silence.data(), kSampleRate / 2);
        return meter.MomentaryMax();
    }
};

TEST_F(Mixer, OneVoicePlaysItsEffectOnceThenTheOutputIsSilent) {
    const EffectSamples beam = EffectSound(Effect::Beam);
    ASSERT_TRUE(StartVoice(Effect::Beam, 1.0f, 0.0f));
    EXPECT_EQ(ActiveVoices(), 1);
    const std::vector<std::int16_t> out = Mix(beam.count * 11 / 10);
    EXPECT_EQ(ActiveVoices(), 0);
    // Centred: both sides alike.
    for (std::size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]) << "frame " << i / 2;
    EXPECT_GT(PeakOf(out), 1000);
    // Over within its length give or take the variation's pitch, and silent after.
    EXPECT_EQ(PeakOf(out, 2 * static_cast<std::size_t>(beam.count * 105 / 100)), 0);
    EXPECT_GE(SilentFrames(), static_cast<int>(out.size() / 2) - beam.count * 105 / 100) << "the mixer counts the silence";
}

TEST_F(Mixer, PanAndGainPlaceAndScaleTheSound) {
    struct Case {
        float gain, pan;
        double left, right;  // each side's loudness against the centred full-gain play, in dB; -99 for none
    };
    const Case cases[] = {
        {1.0f, -1.0f, 3.0, -99.0}, {1.0f, 1.0f, -99.0, 3.0}, {0.5f, 0.0f, -6.0, -6.0},
        {0.25f, 0.0f, -12.0, -12.0}, {2.0f, 0.0f, 0.0, 0.0},  // gains above 1 count as 1
    };
    const EffectSamples sound = EffectSound(Effect::Launch);
    const auto side = [](const std::vector<std::int16_t>& out, int channel) {
        double sum = 0.0;
        for (std::size_t i = static_cast<std::size_t>(channel); i < out.size(); i += 2) sum += static_cast<double>(out[i]) * out[i];
        return sum;
    };
    ASSERT_TRUE(StartVoice(Effect::Launch, 1.0f, 0.0f));
    const double centred = side(Mix(sound.count * 11 / 10), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gain " << c.gain << " pan " << c.pan);
        ASSERT_TRUE(StartVoice(Effect::Launch, c.gain, c.pan));
        const std::vector<std::int16_t> out = Mix(sound.count * 11 / 10);
        for (const auto& [channel, expected] : {std::pair{0, c.left}, std::pair{1, c.right}}) {
            const double energy = side(out, channel);
            if (expected < -90.0) {
                EXPECT_LT(energy, centred * 1e-6) << "channel " << channel;
            } else {
                EXPECT_NEAR(Db(energy / centred), expected, 1.2) << "channel " << channel;  // 1 dB of it the variation's
            }
        }
    }
}

TEST_F(Mixer, TwoPlaysOfAnEffectDifferButKeepItsLoudness) {
    for (const Effect effect : AllEffects()) {
        SCOPED_TRACE(Name(effect));
        const int frames = EffectSound(effect).count * 11 / 10;
        ResetMixer();
        ASSERT_TRUE(StartVoice(effect, 1.0f, 0.0f));
        const std::vector<std::int16_t> first = Mix(frames);
        ASSERT_TRUE(StartVoice(effect, 1.0f, 0.0f));
        const std::vector<std::int16_t> second = Mix(frames);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < first.size(); ++i) differing += std::abs(first[i] - second[i]) > 64 ? 1 : 0;
        EXPECT_GT(differing, first.size() / 4) << "the second play is not the first's samples";
        EXPECT_NEAR(Loudness(first), Loudness(second), 1.0);
        EXPECT_NEAR(Loudness(first), EffectPlan(effect).loudness, 1.0);
    }
}

TEST_F(Mixer, EveryVoiceAtOnceStaysUnderTheCeilingWithNoWrapAround) {
    // Every voice the same loud effect at full gain, hard left.
    const EffectSamples sound = EffectSound(Effect::GameOver);
    for (int v = 0; v < kVoiceCount; ++v) ASSERT_TRUE(StartVoice(Effect::GameOver, 1.0f, -1.0f));
    EXPECT_FALSE(StartVoice(Effect::Launch, 1.0f, 0.0f)) << "with every voice busy a launch is dropped";
    EXPECT_FALSE(StartVoice(Effect::Beam, 1.0f, 0.0f)) << "and a beam too, with no explosion to take over";
    EXPECT_EQ(ActiveVoices(), kVoiceCount);
    const std::vector<std::int16_t> together = Mix(sound.count * 11 / 10);
    const int ceiling = static_cast<int>(std::lrint(kMixCeiling * 32767.0f)) + 1;
    EXPECT_LE(PeakOf(together), ceiling);
    EXPECT_GE(PeakOf(together), ceiling * 19 / 20) << "the loud mix comes near the ceiling";
    EXPECT_LE(TruePeakDb(together), 20.0 * std::log10(kMixCeiling)) << "between the samples too";
    EXPECT_LE(LargestStep(together), 12000) << "no sample wrapped around";
    EXPECT_EQ(ActiveVoices(), 0);
    EXPECT_TRUE(StartVoice(Effect::Launch, 1.0f, 0.0f)) << "the voices are free again";
}

TEST_F(Mixer, AnUrgentSoundTakesOverTheOldestExplosionWithAFade) {
    struct Case {
        Effect urgent;
        bool taken;
    };
    const Case cases[] = {{Effect::Beam, true}, {Effect::ShieldLost, true}, {Effect::GameOver, true},
                          {Effect::Launch, false}, {Effect::LevelUp, false}, {Effect::MissileExplosion, false}};
    // The oldest explosion, alone on the left, then fifteen more voices on the right, some of them
    // explosions too; then, with every voice busy, the new sound (silent, so that what it does to
    // the left side shows), or nothing.
    const auto play = [](const Effect* urgent) {
        ResetMixer();
        EXPECT_TRUE(StartVoice(Effect::GunExplosion, 1.0f, -1.0f));
        for (int v = 1; v < kVoiceCount; ++v) {
            EXPECT_TRUE(StartVoice(v % 2 ? Effect::LevelUp : Effect::MissileExplosion, 0.05f, 1.0f));
        }
        Mix(100 * kMillisecond);
        const bool started = urgent != nullptr && StartVoice(*urgent, 0.0f, -1.0f);
        std::vector<std::int16_t> left;
        const std::vector<std::int16_t> out = Mix(20 * kMillisecond);
        for (std::size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
        return std::pair{started, left};
    };
    const std::vector<std::int16_t> untouched = play(nullptr).second;
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.urgent));
        const auto [started, left] = play(&c.urgent);
        EXPECT_EQ(started, c.taken);
        EXPECT_EQ(ActiveVoices(), kVoiceCount);
        if (!c.taken) {
            EXPECT_EQ(left, untouched) << "the explosion plays on";
            continue;
        }
        // Over 5 ms the explosion fades under what it would have been, to silence: no cut, no step.
        int firstPeak = 0, untouchedPeak = 0;
        for (int i = 0; i < 5 * kMillisecond; ++i) {
            ASSERT_LE(std::abs(left[i]), std::abs(untouched[i]) + 1) << "frame " << i;
            if (i < kMillisecond) {
                firstPeak = std::max(firstPeak, std::abs(static_cast<int>(left[i])));
                untouchedPeak = std::max(untouchedPeak, std::abs(static_cast<int>(untouched[i])));
            }
        }
        EXPECT_GE(firstPeak, untouchedPeak / 2) << "a fade, not a cut";
        for (int i = 6 * kMillisecond; i < static_cast<int>(left.size()); ++i) ASSERT_LE(std::abs(left[i]), 1) << "frame " << i;
    }
}

TEST_F(Mixer, MuteFadesToExactSilenceAndUnmuteBringsSoundBack) {
    ASSERT_TRUE(StartVoice(Effect::GameOver, 1.0f, 0.0f));
    const std::vector<std::int16_t> before = Mix(200 * kMillisecond);
    ASSERT_GT(PeakOf(before, before.size() - 2 * kMillisecond), 1000);
    SetMixerMuted(true);
    const std::vector<std::int16_t> fade = Mix(20 * kMillisecond);
    EXPECT_LE(LargestStep(fade), 2000) << "a fade, not a step";
    EXPECT_EQ(PeakOf(fade, 2 * 6 * kMillisecond), 0) << "silent 6 ms after the mute";
    EXPECT_EQ(ActiveVoices(), 0);
    StartVoice(Effect::GameOver, 1.0f, 0.0f);
    EXPECT_EQ(PeakOf(Mix(100 * kMillisecond)), 0) << "a sound asked for while muted stays silent";
    EXPECT_EQ(ActiveVoices(), 0);

    SetMixerMuted(false);
    ASSERT_TRUE(StartVoice(Effect::GameOver, 1.0f, 0.0f));
    EXPECT_GT(PeakOf(Mix(200 * kMillisecond)), 1000);
}

TEST_F(Mixer, TheVolumeScalesEverythingAsALevelAndGlidesThere) {
    struct Case {
        float volume;
        double db;  // against full volume
    };
    const Case cases[] = {{1.0f, 0.0}, {0.7f, -6.2}, {0.5f, -12.0}, {0.1f, -40.0}};
    const int frames = EffectSound(Effect::ShieldLost).count * 11 / 10;
    ASSERT_TRUE(StartVoice(Effect::ShieldLost, 1.0f, 0.0f));
    const double full = Loudness(Mix(frames));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        ResetMixer();
        SetMixerVolume(c.volume);
        Mix(30 * kMillisecond);  // the glide there
        ASSERT_TRUE(StartVoice(Effect::ShieldLost, 1.0f, 0.0f));
        EXPECT_NEAR(Loudness(Mix(frames)) - full, c.db, 0.8);
    }
    // From full to 0 as the sound plays: under the full-volume play by a falling line over 20 ms,
    // not cut, then exactly silent.
    ResetMixer();
    ASSERT_TRUE(StartVoice(Effect::ShieldLost, 1.0f, 0.0f));
    const std::vector<std::int16_t> loud = Mix(frames);
    ResetMixer();
    ASSERT_TRUE(StartVoice(Effect::ShieldLost, 1.0f, 0.0f));
    SetMixerVolume(0.0f);
    const std::vector<std::int16_t> glide = Mix(frames);
    const int glideFrames = 20 * kMillisecond;
    for (int f = 0; f < glideFrames; ++f) {
        const double line = 1.0 - static_cast<double>(f) / glideFrames;
        ASSERT_LE(std::abs(glide[2 * f]), std::abs(loud[2 * f]) * line + 2.0) << "frame " << f;
    }
    EXPECT_GT(PeakOf(std::vector<std::int16_t>(glide.begin() + 2 * kMillisecond, glide.begin() + 4 * kMillisecond)), 1000)
        << "a glide, not a cut";
    EXPECT_EQ(PeakOf(glide, 2 * static_cast<std::size_t>(glideFrames + kMillisecond)), 0) << "volume 0 is silence";
}

// ---- the whole sound path, from the World's events to the samples -----------------------------------

// The path the game takes: events through PlayEventSound, the fill mixing as the output would.
class SoundPath : public Synth {
protected:
    void SetUp() override {
        ResetMixer();
        StartWorld(world, {.level = 1});
        SetMuted(false);
        SetMusicOn(true);
        SetVolume(100);
        SetPlayRunning(false);
        SetSoundOutputOpen(true);
        Fill(kSampleRate);  // anything left over from an earlier test drained
    }
    void TearDown() override {
        SetSoundClock(nullptr);
        SetPlayRunning(false);
        SetMuted(false);
        SetSoundOutputOpen(false);
        world.events = nullptr;
        world = World{};
        ResetMixer();
    }
    static std::vector<std::int16_t> Fill(int frames) {
        std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
        for (int at = 0; at < frames; at += 512) FillSound(out.data() + 2 * at, std::min(512, frames - at));
        return out;
    }
    static int PeakOf(const std::vector<std::int16_t>& out, std::size_t from = 0) {
        int peak = 0;
        for (std::size_t i = from; i < out.size(); ++i) peak = std::max(peak, std::abs(static_cast<int>(out[i])));
        return peak;
    }
    static double Integrated(const std::vector<std::int16_t>& out) {
        LoudnessMeter meter(2);
        meter.Add(out.data(), static_cast<int>(out.size() / 2));
        return meter.Integrated();
    }
    // The quietest 400 ms window of the mix, in LUFS, in steps of 100 ms.
    static double QuietestWindow(const std::vector<std::int16_t>& out) {
        double quietest = 0.0;
        for (std::size_t at = 0; at + 2 * 400 * kMillisecond <= out.size(); at += 2 * 100 * kMillisecond) {
            LoudnessMeter meter(2);
            meter.Add(out.data() + at, 400 * kMillisecond);
            quietest = std::min(quietest, meter.MomentaryMax());
        }
        return quietest;
    }
};

TEST_F(SoundPath, TheMusicBedPlaysInPlayBetweenEventsAboutNineDecibelsUnderTheEffects) {
    SetPlayRunning(true);
    const std::vector<std::int16_t> music = Fill(8 * kSampleRate);
    EXPECT_GT(QuietestWindow(std::vector<std::int16_t>(music.begin() + 2 * kSampleRate, music.end())), -40.0)
        << "no stretch of play is dead silence";
    // Against the loud events' plan (explosions, the shield, the end).
    double loud = 0.0;
    for (const Effect e : {Effect::GunExplosion, Effect::MissileExplosion, Effect::ShieldLost, Effect::GameOver}) loud += EffectPlan(e).loudness;
    loud /= 4.0;
    const double under = loud - Integrated(music);
    EXPECT_GE(under, 8.0);
    EXPECT_LE(under, 11.0);
}

TEST_F(SoundPath, TheMusicIsSilentOutsidePlayWhilePausedMutedOrSwitchedOff) {
    struct Case {
        const char* what;
        void (*set)();
    };
    const Case cases[] = {
        {"the title", [] { SetPlayRunning(false); }},
        {"the title's demo", [] { world.demo = 1; SetPlayRunning(false); }},
        {"paused or hidden", [] { SetPlayRunning(true); Fill(kSampleRate); SetPlayRunning(false); }},
        {"muted in play", [] { SetPlayRunning(true); Fill(kSampleRate); SetMuted(true); }},
        {"music off in play", [] { SetPlayRunning(true); Fill(kSampleRate); SetMusicOn(false); }},
        {"volume 0 in play", [] { SetPlayRunning(true); Fill(kSampleRate); SetVolume(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.set();
        const std::vector<std::int16_t> out = Fill(kSampleRate);
        EXPECT_EQ(PeakOf(out, 2 * 100 * kMillisecond), 0) << "exact silence once faded";
        EXPECT_FALSE(SoundWanted()) << "the output may pause";
        TearDown();
    }
    // And back: resuming play brings it back.
    SetUp();
    SetPlayRunning(true);
    EXPECT_TRUE(SoundWanted());
    EXPECT_GT(PeakOf(Fill(kSampleRate)), 300);
}

// The frames between the music's bass pulses: in steps of 10 ms, where the low band rises past half
// its highest.
std::vector<int> BassPulses(const std::vector<std::int16_t>& out) {
    Biquad low = Biquad::LowPass(200.0);
    std::vector<double> steps;
    double sum = 0.0;
    for (std::size_t i = 0; i < out.size(); i += 2) {
        const double v = low.Run((out[i] + out[i + 1]) / 65534.0);
        sum += v * v;
        if ((i / 2 + 1) % (10 * kMillisecond) == 0) {
            steps.push_back(sum);
            sum = 0.0;
        }
    }
    const double top = *std::max_element(steps.begin(), steps.end());
    std::vector<int> pulses;
    for (std::size_t s = 1; s < steps.size(); ++s) {
        if (steps[s] > 0.5 * top && steps[s - 1] <= 0.5 * top) pulses.push_back(static_cast<int>(s) * 10);
    }
    return pulses;
}

// The energy of the mix at one frequency (Goertzel).
double EnergyAt(const std::vector<std::int16_t>& out, double hertz) {
    const double k = 2.0 * std::cos(2.0 * kPi * hertz / kSampleRate);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = 0; i < out.size(); i += 2) {
        const double s0 = (out[i] + out[i + 1]) / 65534.0 + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

TEST_F(SoundPath, TheMusicPulsesAtTheRowRateAndChangesKeyAtEachLevel) {
    struct Case {
        float rowsPerSecond;
        int level;
        double root;  // hertz of the first chord's bass: A, then a fourth up each level, folded
    };
    const Case cases[] = {{1.0f, 1, 110.0}, {std::pow(2.0f, 0.35f), 2, 146.83}, {std::pow(3.0f, 0.35f), 3, 98.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        SetUp();
        world.speed = c.rowsPerSecond;
        world.level = c.level;
        SetPlayRunning(true);
        const std::vector<std::int16_t> out = Fill(static_cast<int>(3.9f / c.rowsPerSecond * kSampleRate));
        const std::vector<int> pulses = BassPulses(out);
        ASSERT_GE(pulses.size(), 3u);
        for (std::size_t p = 1; p < pulses.size(); ++p) {
            EXPECT_NEAR(pulses[p] - pulses[p - 1], 1000.0 / c.rowsPerSecond, 25.0) << "a pulse a row";
        }
        for (const double other : {110.0, 146.83, 98.0}) {
            if (other == c.root) continue;
            EXPECT_GT(EnergyAt(out, c.root), 3.0 * EnergyAt(out, other)) << other << " Hz";
        }
        TearDown();
    }
    // A level-up in play moves the music there at once.
    SetUp();
    SetPlayRunning(true);
    world.level = 2;
    world.speed = std::pow(2.0f, 0.35f);
    PlayEventSound({WorldEventKind::LevelUp, world.shipX, world.shipY});
    Fill(EffectSound(Effect::LevelUp).count);
    SetPlayRunning(false);
    Fill(kSampleRate / 2);
    SetPlayRunning(true);  // from silence the music starts on its first chord, in the new key
    const std::vector<std::int16_t> out = Fill(2 * kSampleRate);
    EXPECT_GT(EnergyAt(out, 146.83), 3.0 * EnergyAt(out, 110.0));
}

TEST_F(SoundPath, TheMusicStepsBackUnderTheShieldsLossAndTheGamesEnd) {
    struct Case {
        Effect effect;
        bool ducks;
    };
    const Case cases[] = {{Effect::ShieldLost, true}, {Effect::GameOver, true}, {Effect::GunExplosion, false}, {Effect::Beam, false}};
    // Two seconds of music, then the stretch the effect lasts, with the effect played silent (so
    // that the music alone is in the mix) or not at all.
    const auto stretch = [this](Effect effect, bool withEffect) {
        SetUp();
        SetPlayRunning(true);
        Fill(2 * kSampleRate);
        if (withEffect) StartVoice(effect, 0.0f, 0.0f);
        const double loudness = Integrated(Fill(EffectSound(effect).count * 9 / 10));
        TearDown();
        return loudness;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.effect));
        const double change = stretch(c.effect, true) - stretch(c.effect, false);
        if (c.ducks) {
            EXPECT_LT(change, -8.0);
            EXPECT_GT(change, -14.0) << "stepped back, still there";
        } else {
            EXPECT_NEAR(change, 0.0, 0.1);
        }
    }
}

TEST_F(SoundPath, TheOutputMayPauseOnlyWhenNothingIsToBeHeard) {
    int wakes = 0;
    static int* counter = nullptr;
    counter = &wakes;
    SetSoundWakeHandler([] { *counter += 1; });
    Fill(kSampleRate / 2);
    EXPECT_FALSE(SoundWanted()) << "the title: silent for a while";
    PlayEventSound({WorldEventKind::BeamFired, world.shipX, world.shipY});
    EXPECT_EQ(wakes, 1) << "a sound asked for wakes the output";
    EXPECT_TRUE(SoundWanted()) << "a sound waits";
    Fill(100 * kMillisecond);
    EXPECT_TRUE(SoundWanted()) << "a sound plays";
    Fill(kSampleRate / 2);
    EXPECT_FALSE(SoundWanted()) << "it is over";
    SetMuted(true);
    PlayEventSound({WorldEventKind::BeamFired, world.shipX, world.shipY});
    EXPECT_FALSE(SoundWanted()) << "muted, nothing is asked for";
    SetMuted(false);
    SetPlayRunning(true);
    EXPECT_TRUE(SoundWanted()) << "play runs: the music";
    EXPECT_GE(wakes, 2);
    SetSoundWakeHandler(nullptr);
}

TEST_F(SoundPath, ASoundThatWaitedTooLongForTheOutputIsLetGo) {
    // The output away for half a second (failed, being opened again): what was asked meanwhile does
    // not come out in a burst when it is back; what is asked then plays.
    // The sound path's clock is the test's: it moves only when the test moves it.
    static double seconds = 0.0;
    seconds = 1000.0;
    SetSoundClock([] { return seconds; });
    struct Case {
        double waited;  // seconds between the ask and the fill
        bool heard;
    };
    const Case cases[] = {{0.0, true}, {0.2, true}, {0.3, false}, {0.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "waited " << c.waited << " s");
        for (int shot = 0; shot < 5; ++shot) PlayEventSound({WorldEventKind::BeamFired, world.shipX, world.shipY});
        seconds += c.waited;
        const int peak = PeakOf(Fill(kSampleRate / 2));
        if (c.heard) {
            EXPECT_GT(peak, 1000);
        } else {
            EXPECT_EQ(peak, 0);
        }
    }
    SetSoundClock(nullptr);
}

TEST_F(SoundPath, NoSoundIsHandedOverWhileTheOutputIsClosed) {
    SetSoundOutputOpen(false);
    PlayEventSound({WorldEventKind::BeamFired, world.shipX, world.shipY});
    EXPECT_FALSE(SoundWanted());
    SetSoundOutputOpen(true);
    EXPECT_EQ(PeakOf(Fill(kSampleRate / 2)), 0) << "the sound asked for while closed never plays";
}

// A player's game at a level where guns fire, steered and firing, run on past its end (no screen
// acts on the game-over report here), with the sound asked for as play would, or not at all. Returns
// the loudest sample the sound gave.
int PlayGame(std::uint32_t seed, bool withSound)
{
    int peak = 0;
    StartWorld(world, {.seed = seed, .level = 4});
    std::vector<std::int16_t> samples(2 * 800);
    if (withSound) {
        world.events = PlayEventSound;
        SetPlayRunning(true);
    }
    for (int step = 0; step < 5000; ++step) {
        if (step % 13 == 0) {
            SetAim(world, ((step * 37) % 101) / 100.0f, ((step * 53) % 101) / 100.0f);
        }
        if (step % 5 == 0) {
            FireLaser(world);
        }
        UpdateWorld(world, step % 11 == 0 ? 0.1 : 1.0 / 60);
        if (withSound) {
            FillSound(samples.data(), 800);
            for (const std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
    }
    if (withSound) {
        SetPlayRunning(false);
        world.events = nullptr;
    }
    return peak;
}

TEST_F(SoundPath, AWholeGameWithItsSoundLeavesTheWorldAndItsGeneratorAsWithout) {
    std::vector<unsigned char> followed(sizeof world), alone(sizeof world);
    EXPECT_GT(PlayGame(31, true), 5000) << "the game was heard";
    std::memcpy(followed.data(), &world, sizeof world);
    const int followedNext = RandomDraw(world.random);

    PlayGame(31, false);
    std::memcpy(alone.data(), &world, sizeof world);
    EXPECT_EQ(std::memcmp(followed.data(), alone.data(), sizeof world), 0);
    EXPECT_EQ(followedNext, RandomDraw(world.random)) << "the generator ended in the same state";
}

TEST_F(SoundPath, BusyPlayNeitherClipsNorMakesTheLimiterPump) {
    // A minute of a busy game with the music: the limiter is left the odd peak, never a steady cut.
    StartWorld(world, {.seed = 77, .level = 4});
    world.events = PlayEventSound;
    SetPlayRunning(true);
    ResetMixer();
    LoudnessMeter meter(2);
    std::vector<std::int16_t> samples(2 * 800);
    int peak = 0;
    int sounds = 0;
    for (int step = 0; step < 60 * 60; ++step) {
        if (step % 13 == 0) SetAim(world, ((step * 37) % 101) / 100.0f, ((step * 53) % 101) / 100.0f);
        if (step % 20 == 0) FireLaser(world);
        UpdateWorld(world, 1.0 / 60);
        if (world.shields <= 0) world.shields = 3;  // the minute is of play
        FillSound(samples.data(), 800);
        meter.Add(samples.data(), 800);
        for (const std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        sounds = std::max(sounds, ActiveVoices());
    }
    EXPECT_GE(sounds, 4) << "it was busy";
    EXPECT_LE(peak, static_cast<int>(kMixCeiling * 32767.0f) + 1);
    EXPECT_GE(20.0 * std::log10(LowestLimiterGain()), -3.0) << "the deepest cut is small";
    RecordProperty("limited_ms", static_cast<int>(LimitedFrames() / kMillisecond));
    EXPECT_LE(LimitedFrames(), kSampleRate / 10) << "cut by more than 1 dB for under 100 ms of the minute";
    EXPECT_GT(meter.MomentaryMax(), -14.0) << "the loud moments reach the peers' level";
    EXPECT_LT(meter.MomentaryMax(), -8.0);
    EXPECT_GT(meter.Integrated(), -22.0);
    EXPECT_LT(meter.Integrated(), -12.0);
}

TEST_F(SoundPath, TheAudioThreadsWorkAllocatesNothing) {
    // A busy game with the music and every kind of sound: the game's thread asks, the fill (what the
    // audio thread runs) mixes; only the fill's allocations are counted.
    StartWorld(world, {.seed = 5, .level = 6});
    world.events = PlayEventSound;
    SetPlayRunning(true);
    std::vector<std::int16_t> samples(2 * 512);
    allocationsCounted.store(0);
    int voices = 0;
    for (int step = 0; step < 60 * 20; ++step) {
        if (step % 7 == 0) SetAim(world, ((step * 37) % 101) / 100.0f, ((step * 53) % 101) / 100.0f);
        if (step % 11 == 0) FireLaser(world);
        UpdateWorld(world, 1.0 / 60);
        if (step % 200 == 0) PlayEventSound({WorldEventKind::ShieldLost, world.shipX, world.shipY});
        if (step % 300 == 0) PlayEventSound({WorldEventKind::LevelUp, world.shipX, world.shipY});
        countingAllocations = true;
        FillSound(samples.data(), 512);
        FillSound(samples.data(), 288);
        countingAllocations = false;
        voices = std::max(voices, ActiveVoices());
    }
    world.events = nullptr;
    EXPECT_GE(voices, 3);
    EXPECT_EQ(allocationsCounted.load(), 0);
    // The count works: an allocation on this thread while counting is seen.
    countingAllocations = true;
    void* probe = ::operator new(16);  // a call, which the compiler may not leave out as it may a new-expression
    countingAllocations = false;
    ::operator delete(probe);
    EXPECT_EQ(allocationsCounted.load(), 1);
}

// ---- the mix as a player hears it, measured on rendered sound ---------------------------------------

TEST_F(SoundPath, InABusyMinuteEveryEventIsHeardOverTheBeamAndNothingPassesTheCeiling) {
    // What each kind of event added to the mix of a busy minute, against what the beam added: the
    // median of each play's loudest 400 ms. The beam gives way under them, the distance takes at
    // most 6 dB off, the launch cuts through.
    const BusySession session = RenderBusySession(31, 60.0);
    const EventFigures& beam = session.events[static_cast<std::size_t>(Effect::Beam)];
    ASSERT_GE(beam.count, 50) << "the player fired";
    struct Case {
        Effect effect;
        int leastPlays;
        double leastOverBeam;  // LU
    };
    const Case cases[] = {
        {Effect::GunExplosion, 5, 3.0},
        {Effect::MissileExplosion, 3, 3.0},
        {Effect::Launch, 20, 2.0},
        {Effect::ShieldLost, 5, 6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.effect));
        const EventFigures& f = session.events[static_cast<std::size_t>(c.effect)];
        ASSERT_GE(f.count, c.leastPlays);
        EXPECT_GE(f.medianMomentary - beam.medianMomentary, c.leastOverBeam);
        EXPECT_GE(f.medianDistanceDb, -6.0) << "the distance takes at most 6 dB off";
    }
    EXPECT_GE(beam.medianMomentary, -26.0) << "the beam gives way, it does not go";
    EXPECT_LE(TruePeakDb(session.mix), 20.0 * std::log10(kMixCeiling)) << "-1 dBTP";
    EXPECT_GT(TruePeakDb(session.mix), 20.0 * std::log10(kMixCeiling) - 3.0) << "the minute is loud";
}

TEST_F(SoundPath, TheTruePeakStaysUnderTheCeilingHoweverTheSoundsPileUp) {
    // Piles of the loudest and the brightest effects started together, and again and again: the
    // limiter reads the peaks between the samples, not only on them.
    struct Case {
        const char* what;
        std::vector<std::pair<Effect, float>> sounds;  // effect and pan
        int repeats;
    };
    const Case cases[] = {
        {"every explosion at once", {{Effect::GunExplosion, 0.0f}, {Effect::MissileExplosion, 0.0f},
                                     {Effect::GunExplosion, 0.1f}, {Effect::MissileExplosion, -0.1f}}, 6},
        {"the end over the shield's loss, hard left", {{Effect::GameOver, -1.0f}, {Effect::ShieldLost, -1.0f},
                                                       {Effect::ShieldLost, -1.0f}}, 3},
        {"beams and launches", {{Effect::Beam, 0.0f}, {Effect::Launch, 0.5f}, {Effect::Launch, -0.5f},
                                {Effect::Beam, 0.0f}}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        SetPlayRunning(true);
        std::vector<std::int16_t> out;
        for (int r = 0; r < c.repeats; ++r) {
            for (const auto& [effect, pan] : c.sounds) StartVoice(effect, 1.0f, pan);
            const std::vector<std::int16_t> part = Fill(150 * kMillisecond);
            out.insert(out.end(), part.begin(), part.end());
        }
        const std::vector<std::int16_t> tail = Fill(kSampleRate);
        out.insert(out.end(), tail.begin(), tail.end());
        EXPECT_LE(TruePeakDb(out), 20.0 * std::log10(kMixCeiling));
        EXPECT_GT(TruePeakDb(out), 20.0 * std::log10(kMixCeiling) - 2.0) << "the pile reached the limiter";
        TearDown();
    }
}

TEST_F(SoundPath, TheMusicHasNoClickAndStaysInTuneAtEveryLevel) {
    // A click is a burst of energy high above what notes play: where a note's envelope restarts from
    // zero or a tail is cut, 5 ms blocks above 12 kHz stand out of the floor.
    for (const int level : {1, 4, 8}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const std::vector<std::int16_t> music = RenderMusic(level, 30.0);
        const HighBand high = HighBandEnergy(music, 12000.0);
        EXPECT_LE(high.burstDb, 6.0) << "no bursts over the floor";
        EXPECT_LE(high.levelDb, -104.0) << "next to nothing above 12 kHz";
        EXPECT_GE(TuningDb(music), 10.0) << "the notes on the pitches, not between them";
    }
}

TEST_F(SoundPath, TheMusicsPhrasesChangeOverFiveMinutes) {
    // Phrase after phrase (sixteen rows at the first level's one row a second), their pitch spectra
    // step by step: alike in key and tempo, different in voicing, rhythm and chords.
    const std::vector<std::int16_t> music = RenderMusic(1, 300.0);
    const std::vector<double> similar = PhraseSimilarities(music, kSampleRate / 4.0, 64);
    ASSERT_GE(similar.size(), 15u);
    EXPECT_LE(Median(similar), 0.8);
    EXPECT_LE(*std::max_element(similar.begin(), similar.end()), 0.95) << "no phrase comes back unchanged";
    EXPECT_GE(*std::min_element(similar.begin(), similar.end()), 0.2) << "the same bed all along";
}

TEST_F(SoundPath, ABlockOfSilenceTakesNoLongerAfterMinutesOfIt) {
    // Five minutes of silence after a sound, against the first half minute of it in the same run: a
    // decay left to reach subnormal floats would make the later blocks slower.
    struct Case {
        const char* what;
        bool afterMusic;
    };
    const Case cases[] = {{"after_an_explosion", false}, {"after_the_music", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const SilenceTiming timing = TimeSilence(300.0, c.afterMusic);
        RecordProperty(c.what, static_cast<int>(100.0 * timing.lateFast / timing.earlyFast));
        EXPECT_LE(timing.lateFast, 1.3 * timing.earlyFast) << timing.earlyFast << " us, then " << timing.lateFast << " us";
        TearDown();
    }
}

// ---- the queue to the audio thread ------------------------------------------------------------------

TEST(SoundQueue, ABurstBeyondTheCapacityKeepsTheFirstInOrderAndDropsTheRest) {
    SoundQueue queue;
    EXPECT_TRUE(queue.Empty());
    const int burst = static_cast<int>(SoundQueue::kCapacity) + 10;
    int accepted = 0;
    for (int i = 0; i < burst; ++i) {
        accepted += queue.Push({Effect::Beam, static_cast<float>(i), 0.0f}) ? 1 : 0;
    }
    EXPECT_EQ(accepted, static_cast<int>(SoundQueue::kCapacity));
    EXPECT_FALSE(queue.Empty());
    SoundRequest request{};
    for (int i = 0; i < accepted; ++i) {
        ASSERT_TRUE(queue.Pop(&request));
        EXPECT_EQ(request.gain, static_cast<float>(i));
    }
    EXPECT_FALSE(queue.Pop(&request));
    EXPECT_TRUE(queue.Empty());
    EXPECT_TRUE(queue.Push({Effect::LevelUp, 1.0f, 0.5f})) << "room again once emptied";
    ASSERT_TRUE(queue.Pop(&request));
    EXPECT_EQ(request.effect, Effect::LevelUp);
    EXPECT_EQ(request.pan, 0.5f);
}

TEST(SoundQueue, AProducerAndAConsumerThreadLoseNothingTheQueueAccepted) {
    SoundQueue queue;
    constexpr int kRequests = 200000;
    std::vector<int> accepted;
    accepted.reserve(kRequests);
    std::vector<int> received;
    received.reserve(kRequests);
    std::atomic<bool> done{false};
    std::thread consumer([&] {
        SoundRequest request{};
        for (;;) {
            const bool finished = done.load(std::memory_order_acquire);
            while (queue.Pop(&request)) received.push_back(static_cast<int>(request.gain));
            if (finished) break;
        }
    });
    for (int i = 0; i < kRequests; ++i) {
        // Bursts of 64, twice the capacity, so the full-queue path is taken as well.
        if (queue.Push({Effect::Launch, static_cast<float>(i), 0.0f})) accepted.push_back(i);
        if (i % 64 == 63) std::this_thread::yield();
    }
    done.store(true, std::memory_order_release);
    consumer.join();
    EXPECT_EQ(received, accepted);
    EXPECT_GT(accepted.size(), SoundQueue::kCapacity);
}

// ---- which sound each event makes, and from where ---------------------------------------------------

class EventSounds : public testing::Test {
protected:
    void SetUp() override { world = World{}; world.shipX = 0.625f; world.shipY = 0.5f; }
    void TearDown() override { world = World{}; }
    static SoundRequest For(WorldEventKind kind, float x = 0.625f, float y = 0.5f) {
        SoundRequest request{};
        EXPECT_TRUE(SoundForEvent({kind, x, y}, &request));
        return request;
    }
};

TEST_F(EventSounds, EachEventHasItsEffectAndTheDemoIsSilent) {
    const std::pair<WorldEventKind, Effect> table[] = {
        {WorldEventKind::BeamFired, Effect::Beam},
        {WorldEventKind::GunDestroyed, Effect::GunExplosion},
        {WorldEventKind::MissileDestroyed, Effect::MissileExplosion},
        {WorldEventKind::MissileLaunched, Effect::Launch},
        {WorldEventKind::ShieldLost, Effect::ShieldLost},
        {WorldEventKind::LevelUp, Effect::LevelUp},
        {WorldEventKind::GameOver, Effect::GameOver},
    };
    for (const auto& [kind, effect] : table) {
        SCOPED_TRACE(static_cast<int>(kind));
        world.demo = 0;
        const SoundRequest request = For(kind, 0.625f, 1.5f);
        EXPECT_EQ(request.effect, effect);
        EXPECT_GT(request.gain, 0.9f) << "near the ship, at its level in the plan";
        EXPECT_LE(request.gain, 1.0f);
        world.demo = 1;
        SoundRequest none{};
        EXPECT_FALSE(SoundForEvent({kind, 0.625f, 5.0f}, &none));
    }
}

TEST_F(EventSounds, APlacedSoundIsPannedFromTheShipNotFromTheTrench) {
    struct Case {
        float shipX, eventX;
        float least, most;  // the pan expected
    };
    const Case cases[] = {
        {0.1f, 0.09f, -0.05f, 0.05f},    // a left-wall gun with the ship hugging that wall: ahead
        {1.15f, 0.09f, -1.0f, -0.99f},   // the same gun with the ship at the right wall: hard left
        {0.625f, 0.09f, -1.0f, -0.8f},   // from the middle: well left
        {0.625f, 1.16f, 0.8f, 1.0f},     // and well right
        {0.625f, 0.625f, -0.01f, 0.01f}, // a floor gun straight ahead: centred
        {0.3f, 0.625f, 0.4f, 0.65f},     // right of a ship on the left
    };
    for (const WorldEventKind kind : {WorldEventKind::MissileLaunched, WorldEventKind::GunDestroyed, WorldEventKind::MissileDestroyed}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "event " << static_cast<int>(kind) << " ship " << c.shipX << " at " << c.eventX);
            world.shipX = c.shipX;
            const float pan = For(kind, c.eventX, 6.0f).pan;
            EXPECT_GE(pan, c.least);
            EXPECT_LE(pan, c.most);
        }
    }
}

TEST_F(EventSounds, EveryPlacedSoundFallsOffWithDistanceByOneRule) {
    float previous = 2.0f;
    for (int row = 2; row < kRowCount; ++row) {
        const float y = static_cast<float>(row) + 0.38f;
        const float launch = For(WorldEventKind::MissileLaunched, 0.625f, y).gain;
        EXPECT_EQ(For(WorldEventKind::GunDestroyed, 0.625f, y).gain, launch) << "row " << row;
        EXPECT_EQ(For(WorldEventKind::MissileDestroyed, 0.625f, y).gain, launch) << "row " << row;
        EXPECT_LT(launch, previous) << "row " << row;
        previous = launch;
    }
    EXPECT_GT(For(WorldEventKind::MissileLaunched, 0.625f, 2.38f).gain, 0.9f) << "near: full";
    EXPECT_LT(previous, 0.7f) << "the farthest row: a sense of depth";
    EXPECT_GE(previous, 0.5f) << "never more than 6 dB under the ship";
    // Across counts as far as ahead: a gun beside the ship at the far wall is no quieter than one
    // a row ahead of it.
    world.shipX = 0.1f;
    EXPECT_GT(For(WorldEventKind::GunDestroyed, 1.16f, 0.5f).gain, 0.9f);
    // Sounds at the ship are not placed.
    EXPECT_EQ(For(WorldEventKind::ShieldLost, 0.0f, 0.5f).pan, 0.0f);
    EXPECT_EQ(For(WorldEventKind::BeamFired, 1.0f, 0.5f).pan, 0.0f);
}

}  // namespace
