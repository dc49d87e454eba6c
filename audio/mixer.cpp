// The mixer's voices, variation, take-over, limiter and fades. Written only by the audio thread (or a
// test driving it).
#include "audio/mixer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "audio/music.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kMuteFadeStep = 1.0f / (0.005f * kSampleRate);  // mute fades out over 5 ms
constexpr float kVolumeGlide = 1.0f / (0.02f * kSampleRate);    // the volume moves over 20 ms
constexpr int kTakeOverFrames = static_cast<int>(0.005f * kSampleRate);  // a taken-over voice's fade
// The limiter lets its gain back up toward 1 by this fraction of the gap per frame: some 150 ms to
// recover, slow enough that a loud moment does not make the mix breathe.
constexpr float kLimiterRelease = 1.0f / (0.15f * kSampleRate);
constexpr float kPitchSpread = 0.04f;  // each play's rate in 1 +- this
constexpr float kGainSpreadDb = 0.5f;  // each play's gain in +- this
constexpr float kMusicDuck = 0.3f;     // the music's level while a ducking effect plays (-10.5 dB)
constexpr int kSilentFramesMax = 60 * kSampleRate;
constexpr float kLimitedGain = 0.891f;  // -1 dB: a cut the limiter statistics count
// The leveler ahead of the limiter: where sounds pile up past the loudest single event's level, it
// brings the mix down smoothly (a ratio of 3 to 1 on the power over 20 ms, letting go over 400 ms),
// so that the limiter is left only the odd peak and busy play does not make the mix pump.
constexpr float kLevelerThreshold = 0.2f;  // power summed over both sides: -7 dB
constexpr float kLevelerAttack = 1.0f / (0.02f * kSampleRate);
constexpr float kLevelerRelease = 1.0f / (0.4f * kSampleRate);
constexpr float kLevelerExponent = 0.5f * (1.0f - 1.0f / 3.0f);  // on power: half of 1 - 1/ratio

struct Start {
    Effect effect;
    const float* samples;  // nullptr: nothing waiting
    int count;
    float rate;
    float left;
    float right;
};

struct Voice {
    Start sound{};          // what plays; samples nullptr while the voice is free
    double position = 0.0;  // frames into the sound, fractional: the rate varies each play
    std::uint32_t serial = 0;  // order of starts: the lowest is the oldest
    int fade = 0;           // frames left of a take-over fade, 0 when none
    Start next{};           // what starts once the fade is over
};

// Full-pool policy: see StartVoice.
std::array<Voice, kVoiceCount> voices{};
std::uint32_t serials = 0;
float masterGain = 1.0f;   // 0..1: the mute fade; glides to 0 while muted, to 1 otherwise
bool muted = false;
float volumeTarget = 1.0f; // the volume's gain (the square of the volume)
float volumeGain = 1.0f;
float levelerPower = 0.0f; // the mix's power, followed with the leveler's attack and release
float limiterGain = 1.0f;  // 0..1: lowered at once when the mix would pass the ceiling
float lowestLimiterGain = 1.0f;
std::int64_t limitedFrames = 0;  // frames the limiter has cut by more than kLimitedGain since the reset
int silentFrames = kSilentFramesMax;
std::uint32_t variation = 0x6D2B79F5u;  // the mixer's own generator (xorshift32), never the game's

float NextVariation()  // uniform in [-1, 1)
{
    variation ^= variation << 13;
    variation ^= variation >> 17;
    variation ^= variation << 5;
    return static_cast<float>(variation * (2.0 / 4294967296.0) - 1.0);
}

// Constant power: each side at cos/sin of the pan mapped onto a quarter turn, so the centre is
// 0.707 on each side and a sound keeps its loudness as it moves.
void PanGains(float gain, float pan, float* left, float* right)
{
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * (kPi * 0.25f);
    *left = gain * std::cos(angle);
    *right = gain * std::sin(angle);
}

std::int16_t ToSample(float value)
{
    const float clamped = std::clamp(value, -1.0f, 1.0f);  // never reached: the limiter comes first
    return static_cast<std::int16_t>(std::lrint(clamped * 32767.0f));
}

void Begin(Voice& voice, const Start& start)
{
    voice.sound = start;
    voice.position = 0.0;
    voice.serial = ++serials;
    voice.fade = 0;
    voice.next = Start{};
}

// The oldest explosion not already fading, or nullptr.
Voice* ExplosionToTakeOver()
{
    Voice* oldest = nullptr;
    for (Voice& voice : voices) {
        if (voice.sound.samples != nullptr && voice.fade == 0 &&
            EffectPlan(voice.sound.effect).claim == VoiceClaim::Yielding &&
            (oldest == nullptr || voice.serial < oldest->serial)) {
            oldest = &voice;
        }
    }
    return oldest;
}

// One voice's next sample, with its fade; moves it on.
float VoiceSample(Voice& voice)
{
    const auto at = static_cast<int>(voice.position);
    const auto fraction = static_cast<float>(voice.position - at);
    const float* s = voice.sound.samples;
    float sample = s[at] + (s[at + 1] - s[at]) * fraction;
    if (voice.fade > 0) {
        sample *= static_cast<float>(voice.fade) / kTakeOverFrames;
        if (--voice.fade == 0) {
            Begin(voice, voice.next);
            return sample;
        }
    }
    voice.position += voice.sound.rate;
    // The last sample is 0: a voice ends on it, between two samples at most one step from 0.
    if (voice.position >= voice.sound.count - 1) {
        voice.sound.samples = nullptr;
    }
    return sample;
}

bool DucksMusic()
{
    for (const Voice& voice : voices) {
        const Start& playing = voice.fade > 0 ? voice.next : voice.sound;
        if (playing.samples != nullptr && EffectPlan(playing.effect).ducksMusic) {
            return true;
        }
    }
    return false;
}

}  // namespace

void ResetMixer()
{
    voices = {};
    serials = 0;
    masterGain = 1.0f;
    muted = false;
    volumeTarget = 1.0f;
    volumeGain = 1.0f;
    levelerPower = 0.0f;
    limiterGain = 1.0f;
    lowestLimiterGain = 1.0f;
    limitedFrames = 0;
    silentFrames = kSilentFramesMax;
    variation = 0x6D2B79F5u;
    ResetMusic();
}

bool StartVoice(Effect effect, float gain, float pan)
{
    const EffectSamples sound = EffectSound(effect);
    if (sound.samples == nullptr || sound.count < 2 || static_cast<int>(effect) >= kEffectCount) {
        return false;
    }
    const float spreadDb = kGainSpreadDb * NextVariation();
    const float rate = 1.0f + kPitchSpread * NextVariation();
    Start start{effect, sound.samples, sound.count, rate, 0.0f, 0.0f};
    PanGains(std::clamp(gain, 0.0f, 1.0f) * std::pow(10.0f, spreadDb / 20.0f), pan, &start.left, &start.right);
    for (Voice& voice : voices) {
        if (voice.sound.samples == nullptr) {
            Begin(voice, start);
            return true;
        }
    }
    if (EffectPlan(effect).claim != VoiceClaim::Urgent) {
        return false;
    }
    Voice* taken = ExplosionToTakeOver();
    if (taken == nullptr) {
        return false;
    }
    taken->fade = kTakeOverFrames;
    taken->next = start;
    return true;
}

void SetMixerMuted(bool mute)
{
    muted = mute;
}

void SetMixerVolume(float volume)
{
    const float v = std::clamp(volume, 0.0f, 1.0f);
    volumeTarget = v * v;
}

void MixFrames(std::int16_t* out, int frames)
{
    const float duck = DucksMusic() ? kMusicDuck : 1.0f;
    for (int f = 0; f < frames; ++f) {
        float left = 0.0f;
        float right = 0.0f;
        for (Voice& voice : voices) {
            if (voice.sound.samples == nullptr) {
                continue;
            }
            const float l = voice.sound.left;
            const float r = voice.sound.right;
            const float sample = VoiceSample(voice);
            left += sample * l;
            right += sample * r;
        }
        AddMusicFrame(duck, &left, &right);
        // The level glides toward its target either way, so a mute or an unmute in the middle of a
        // sound never steps.
        if (muted) {
            masterGain = std::max(0.0f, masterGain - kMuteFadeStep);
            if (masterGain == 0.0f) {
                voices = {};
            }
        } else {
            masterGain = std::min(1.0f, masterGain + kMuteFadeStep);
        }
        volumeGain += std::clamp(volumeTarget - volumeGain, -kVolumeGlide, kVolumeGlide);
        const float power = left * left + right * right;
        levelerPower += (power - levelerPower) * (power > levelerPower ? kLevelerAttack : kLevelerRelease);
        const float leveler =
            levelerPower > kLevelerThreshold ? std::pow(kLevelerThreshold / levelerPower, kLevelerExponent) : 1.0f;
        left *= leveler * masterGain * volumeGain;
        right *= leveler * masterGain * volumeGain;

        // A peak limiter with no look-ahead: the gain drops at once to keep this frame under the
        // ceiling, then recovers slowly, so any number of voices together never clip.
        const float peak = std::max(std::fabs(left), std::fabs(right));
        limiterGain += (1.0f - limiterGain) * kLimiterRelease;
        if (peak * limiterGain > kMixCeiling) {
            limiterGain = kMixCeiling / peak;
        }
        lowestLimiterGain = std::min(lowestLimiterGain, limiterGain);
        limitedFrames += limiterGain < kLimitedGain ? 1 : 0;
        out[2 * f] = ToSample(left * limiterGain);
        out[2 * f + 1] = ToSample(right * limiterGain);
        silentFrames = (out[2 * f] == 0 && out[2 * f + 1] == 0) ? std::min(silentFrames + 1, kSilentFramesMax) : 0;
    }
}

int ActiveVoices()
{
    int count = 0;
    for (const Voice& voice : voices) {
        if (voice.sound.samples != nullptr) {
            ++count;
        }
    }
    return count;
}

int SilentFrames()
{
    return silentFrames;
}

float LowestLimiterGain()
{
    return lowestLimiterGain;
}

std::int64_t LimitedFrames()
{
    return limitedFrames;
}
