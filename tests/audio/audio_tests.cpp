// The sound without a device: the effects as synthesized, the mixer's output, the queue to the
// audio thread and which sound each world event makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "audio/event_sounds.h"
#include "audio/mixer.h"
#include "audio/sound_queue.h"
#include "audio/synth.h"
#include "weapons/laser.h"
#include "weapons/random.h"
#include "world/step.h"
#include "world/world.h"
#include "world/world_events.h"

namespace {

constexpr int kMillisecond = kSampleRate / 1000;
constexpr std::array<Effect, kEffectCount> kEffects = {
    Effect::Beam,       Effect::GunExplosion, Effect::MissileExplosion, Effect::Launch,
    Effect::ShieldLost, Effect::LevelUp,      Effect::GameOver,
};

class Synth : public testing::Test {
protected:
    static void SetUpTestSuite() { SynthesizeEffects(); }
};

float Peak(const float* samples, int from, int to) {
    float peak = 0.0f;
    for (int i = from; i < to; ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

TEST_F(Synth, EveryEffectIsShortPeaksAtItsLevelAndFadesInAndOutWithoutAClick) {
    for (const Effect effect : kEffects) {
        SCOPED_TRACE(static_cast<int>(effect));
        const EffectSamples sound = EffectSound(effect);
        ASSERT_NE(sound.samples, nullptr);
        EXPECT_GE(sound.count, 100 * kMillisecond);
        EXPECT_LE(sound.count, 2 * kSampleRate) << "an effect is short";
        for (int i = 0; i < sound.count; ++i) {
            ASSERT_TRUE(std::isfinite(sound.samples[i])) << "sample " << i;
        }
        EXPECT_FLOAT_EQ(Peak(sound.samples, 0, sound.count), kEffectPeak);
        // Exactly zero at both ends, and rising from and falling to zero over milliseconds: a click
        // is a step from silence to loud within a sample or two.
        EXPECT_EQ(sound.samples[0], 0.0f);
        EXPECT_EQ(sound.samples[sound.count - 1], 0.0f);
        EXPECT_LE(Peak(sound.samples, 0, kMillisecond / 4), 0.05f * kEffectPeak);
        EXPECT_LE(Peak(sound.samples, 0, kMillisecond), 0.4f * kEffectPeak);
        EXPECT_LE(Peak(sound.samples, sound.count - kMillisecond, sound.count), 0.05f * kEffectPeak);
        EXPECT_LE(Peak(sound.samples, sound.count - 4 * kMillisecond, sound.count), 0.3f * kEffectPeak);
        // Not a near-silent buffer: the sound carries energy over its first tenth of a second.
        double energy = 0.0;
        for (int i = 0; i < 100 * kMillisecond; ++i) energy += sound.samples[i] * sound.samples[i];
        EXPECT_GT(std::sqrt(energy / (100 * kMillisecond)), 0.05 * kEffectPeak);
    }
}

TEST_F(Synth, SynthesisIsTheSameEveryTimeAndDrawsNothingFromTheGamesGenerator) {
    std::vector<float> first;
    for (const Effect effect : kEffects) {
        const EffectSamples sound = EffectSound(effect);
        first.insert(first.end(), sound.samples, sound.samples + sound.count);
    }
    SeedRandom(4242);
    const int expected = RandomDraw();
    SeedRandom(4242);
    SynthesizeEffects();
    EXPECT_EQ(RandomDraw(), expected);
    std::size_t at = 0;
    for (const Effect effect : kEffects) {
        const EffectSamples sound = EffectSound(effect);
        ASSERT_EQ(std::memcmp(sound.samples, first.data() + at, sizeof(float) * sound.count), 0);
        at += static_cast<std::size_t>(sound.count);
    }
}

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
};

TEST_F(Mixer, OneVoicePlaysItsEffectOnceThenTheOutputIsSilent) {
    const EffectSamples beam = EffectSound(Effect::Beam);
    ASSERT_TRUE(StartVoice(beam, 1.0f, 0.0f));
    EXPECT_EQ(ActiveVoices(), 1);
    const std::vector<std::int16_t> out = Mix(beam.count + 1000);
    EXPECT_EQ(ActiveVoices(), 0);
    // Centred: both sides alike, at the effect's peak times the constant-power 0.707.
    for (std::size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]) << "frame " << i / 2;
    EXPECT_NEAR(PeakOf(out), kEffectPeak * 0.7071f * 32767.0f, 40.0f);
    EXPECT_EQ(PeakOf(out, 2 * static_cast<std::size_t>(beam.count)), 0);
}

TEST_F(Mixer, PanAndGainPlaceAndScaleTheSound) {
    struct Case {
        float gain, pan;
        float left, right;  // each side's peak as a fraction of the centred full-gain peak
    };
    const Case cases[] = {
        {1.0f, -1.0f, 1.4142f, 0.0f}, {1.0f, 1.0f, 0.0f, 1.4142f}, {0.5f, 0.0f, 0.5f, 0.5f},
        {0.25f, 0.0f, 0.25f, 0.25f},  {2.0f, 0.0f, 1.0f, 1.0f},   // gains above 1 count as 1
    };
    const EffectSamples sound = EffectSound(Effect::Launch);
    const float centred = kEffectPeak * 0.7071f * 32767.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gain " << c.gain << " pan " << c.pan);
        ResetMixer();
        ASSERT_TRUE(StartVoice(sound, c.gain, c.pan));
        const std::vector<std::int16_t> out = Mix(sound.count);
        EXPECT_NEAR(PeakOf(out, 0, 0), c.left * centred, 40.0f);
        EXPECT_NEAR(PeakOf(out, 0, 1), c.right * centred, 40.0f);
    }
}

TEST_F(Mixer, EveryVoiceAtOnceStaysUnderTheCeilingWithNoWrapAround) {
    // Every voice the same loud effect at full gain, hard left: the sum is 16 times what one gives.
    const EffectSamples sound = EffectSound(Effect::GameOver);
    std::vector<std::int16_t> alone;
    ASSERT_TRUE(StartVoice(sound, 1.0f, -1.0f));
    alone = Mix(sound.count);
    ResetMixer();
    for (int v = 0; v < kVoiceCount; ++v) ASSERT_TRUE(StartVoice(sound, 1.0f, -1.0f));
    EXPECT_FALSE(StartVoice(sound, 1.0f, 0.0f)) << "with every voice busy a new sound is dropped";
    EXPECT_EQ(ActiveVoices(), kVoiceCount);
    const std::vector<std::int16_t> together = Mix(sound.count);
    const int ceiling = static_cast<int>(std::lrint(kMixCeiling * 32767.0f)) + 1;
    EXPECT_LE(PeakOf(together), ceiling);
    EXPECT_GE(PeakOf(together), ceiling - 2) << "the limiter lets the loud mix reach the ceiling";
    int flipped = 0;
    for (std::size_t i = 0; i < together.size(); i += 2) {
        // An overflow would show as a sample of the wrong sign where the single voice is loud.
        if (std::abs(alone[i]) > 1000 && (alone[i] > 0) != (together[i] > 0)) ++flipped;
    }
    EXPECT_EQ(flipped, 0);
    EXPECT_EQ(ActiveVoices(), 0);
    EXPECT_TRUE(StartVoice(sound, 1.0f, 0.0f)) << "the voices are free again";
}

TEST_F(Mixer, MuteFadesToExactSilenceAndUnmuteBringsSoundBack) {
    const EffectSamples sound = EffectSound(Effect::GameOver);
    ASSERT_TRUE(StartVoice(sound, 1.0f, 0.0f));
    const std::vector<std::int16_t> before = Mix(200 * kMillisecond);
    ASSERT_GT(PeakOf(before, before.size() - 2 * kMillisecond), 1000);
    SetMixerMuted(true);
    const std::vector<std::int16_t> fade = Mix(20 * kMillisecond);
    // A fade, not a step: no jump between frames larger than the sound itself makes.
    int largestStep = 0;
    for (std::size_t i = 2; i < fade.size(); ++i) largestStep = std::max(largestStep, std::abs(fade[i] - fade[i - 2]));
    EXPECT_LE(largestStep, 2000);
    EXPECT_EQ(PeakOf(fade, 2 * 6 * kMillisecond), 0) << "silent 6 ms after the mute";
    EXPECT_EQ(ActiveVoices(), 0);
    // A sound asked for while muted stays silent.
    StartVoice(sound, 1.0f, 0.0f);
    EXPECT_EQ(PeakOf(Mix(100 * kMillisecond)), 0);
    EXPECT_EQ(ActiveVoices(), 0);

    SetMixerMuted(false);
    ASSERT_TRUE(StartVoice(sound, 1.0f, 0.0f));
    EXPECT_GT(PeakOf(Mix(200 * kMillisecond)), 1000);
}

TEST(SoundQueue, ABurstBeyondTheCapacityKeepsTheFirstInOrderAndDropsTheRest) {
    SoundQueue queue;
    const int burst = static_cast<int>(SoundQueue::kCapacity) + 10;
    int accepted = 0;
    for (int i = 0; i < burst; ++i) {
        accepted += queue.Push({Effect::Beam, static_cast<float>(i), 0.0f}) ? 1 : 0;
    }
    EXPECT_EQ(accepted, static_cast<int>(SoundQueue::kCapacity));
    SoundRequest request{};
    for (int i = 0; i < accepted; ++i) {
        ASSERT_TRUE(queue.Pop(&request));
        EXPECT_EQ(request.gain, static_cast<float>(i));
    }
    EXPECT_FALSE(queue.Pop(&request));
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

class EventSounds : public testing::Test {
protected:
    void SetUp() override { world.demo = 0; }
    void TearDown() override { world.demo = 0; }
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
        const SoundRequest request = For(kind, 0.625f, 5.0f);
        EXPECT_EQ(request.effect, effect);
        EXPECT_GT(request.gain, 0.0f);
        EXPECT_LE(request.gain, 1.0f);
        world.demo = 1;
        SoundRequest none{};
        EXPECT_FALSE(SoundForEvent({kind, 0.625f, 5.0f}, &none));
    }
}

TEST_F(EventSounds, ALaunchIsPannedByTheGunsSideAndQuieterTheFartherItsRow) {
    EXPECT_LT(For(WorldEventKind::MissileLaunched, 0.09f, 5.38f).pan, -0.8f);
    EXPECT_GT(For(WorldEventKind::MissileLaunched, 1.16f, 5.38f).pan, 0.8f);
    EXPECT_NEAR(For(WorldEventKind::MissileLaunched, 0.625f, 5.38f).pan, 0.0f, 1e-6f);
    EXPECT_EQ(For(WorldEventKind::MissileLaunched, 0.09f, 2.38f).gain,
              For(WorldEventKind::MissileLaunched, 1.16f, 2.38f).gain) << "the side changes no loudness";
    float previous = 2.0f;
    for (int row = 2; row < kRowCount; ++row) {
        const float gain = For(WorldEventKind::MissileLaunched, 0.5f, row + 0.38f).gain;
        EXPECT_LT(gain, previous) << "row " << row;
        previous = gain;
    }
    EXPECT_GT(For(WorldEventKind::MissileLaunched, 0.5f, 2.38f).gain, 0.9f);
    EXPECT_LT(previous, 0.3f) << "the farthest row";
    EXPECT_GT(previous, 0.1f) << "still heard";
}

// A player's game at a level where guns fire, steered and firing, run on past its end (no screen
// takes the game-over request here).
void PlayGame(std::uint32_t seed)
{
    std::memset(&world, 0, sizeof world);
    SeedRandom(seed);
    StartGame(4);
    for (int step = 0; step < 5000; ++step) {
        if (step % 13 == 0) {
            SetAim(((step * 37) % 101) / 100.0f, ((step * 53) % 101) / 100.0f);
        }
        if (step % 5 == 0) {
            FireLaser();
        }
        UpdateWorld(step % 11 == 0 ? 0.1 : 1.0 / 60);
    }
}

int soundsAsked = 0;

// What the game does with each event: the sound it asks for.
void AskForSound(const WorldEvent& event)
{
    SoundRequest request{};
    soundsAsked += SoundForEvent(event, &request) ? 1 : 0;
}

// Turning the World's events into sounds changes nothing in the game: the same World, and the
// generator left where it was, as without any sound.
TEST(GameWithSound, FollowingTheEventsChangesNothingInTheGame) {
    std::vector<unsigned char> followed(sizeof world), alone(sizeof world);
    SetWorldEventHandler(AskForSound);
    PlayGame(31);
    SetWorldEventHandler(nullptr);
    std::memcpy(followed.data(), &world, sizeof world);
    const int followedNext = RandomDraw();
    EXPECT_GT(soundsAsked, 100);

    PlayGame(31);
    std::memcpy(alone.data(), &world, sizeof world);
    EXPECT_EQ(std::memcmp(followed.data(), alone.data(), sizeof world), 0);
    EXPECT_EQ(followedNext, RandomDraw()) << "the generator ended in the same state";
}

}  // namespace
