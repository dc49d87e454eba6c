// The mixer's voices, variation, take-over, limiter and fades. Written only by the audio thread (or a
// test driving it).
#include "audio/mixer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "audio/music.h"
#include "audio/true_peak_limiter.h"
#include "audio/variation.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kMuteFadeStep = 1.0f / (0.005f * kSampleRate);  // mute fades out over 5 ms
constexpr float kVolumeGlide = 1.0f / (0.02f * kSampleRate);    // the volume moves over 20 ms
constexpr int kTakeOverFrames = static_cast<int>(0.005f * kSampleRate);  // a taken-over voice's fade
// The limiter lets its gain back up toward 1 by this fraction of the gap per frame: some 80 ms to
// recover, slow enough that a loud moment does not make the mix breathe (the cut itself comes on
// smoothly over the look-ahead).
constexpr float kLimiterRelease = 1.0f / (0.08f * kSampleRate);
// The limiter's aim, 0.3 dB under the ceiling: its short interpolation may read a peak between
// samples a little low, and a fine meter then still finds the mix under the ceiling.
constexpr float kLimiterAim = kMixCeiling * 0.966f;
constexpr float kBeamDuck = 0.6f;      // the beam's level while an event it gives way to plays (-4.4 dB)
constexpr float kBeamDuckDown = 1.0f / (0.008f * kSampleRate);  // down in 8 ms: before the event's body
constexpr float kBeamDuckBack = 1.0f / (0.25f * kSampleRate);   // back over 250 ms
constexpr float kPitchSpread = 0.04f;  // each play's rate in 1 +- this
constexpr float kGainSpreadDb = 0.5f;  // each play's gain in +- this
constexpr float kMusicDuck = 0.3f;     // the music's level while a ducking effect plays (-10.5 dB)
constexpr int kSilentFramesMax = 60 * kSampleRate;
constexpr float kLimitedGain = 0.891f;  // -1 dB: a cut the limiter statistics count
// The leveler ahead of the limiter: where sounds pile up past the loudest single event's level, it
// brings the mix down smoothly (a ratio of 3 to 1 on the power over 20 ms, letting go over 400 ms),
// so that the limiter is left only the odd peak and busy play does not make the mix pump.
constexpr float kLevelerThreshold = 0.16f;  // power summed over both sides: -8 dB
constexpr float kLevelerAttack = 1.0f / (0.02f * kSampleRate);
constexpr float kLevelerRelease = 1.0f / (0.4f * kSampleRate);
constexpr float kLevelerExponent = 0.5f * (1.0f - 1.0f / 3.0f);  // on power: half of 1 - 1/ratio
constexpr float kTinyPower = 1e-10f;  // -100 dB: silence to the leveler, which lets go to 0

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
float beamDuckLevel = 1.0f;  // 0..1: the beam's gain, gliding to kBeamDuck and back
float limiterGain = 1.0f;  // 0..1: the gain on the frame leaving the limiter
TruePeakLimiter limiter{kLimiterAim, kLimiterRelease};
float lowestLimiterGain = 1.0f;
std::int64_t limitedFrames = 0;  // frames the limiter has cut by more than kLimitedGain since the reset
int silentFrames = kSilentFramesMax;
constexpr std::uint32_t kVariationSeed = 0x6D2B79F5u;
Variation variation{kVariationSeed};  // the mixer's own generator, never the game's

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

// Whether a voice plays (or is about to, after a take-over) an effect the music, or the beam, gives
// way to.
bool Ducks(bool EffectRow::*gives)
{
    for (const Voice& voice : voices) {
        const Start& playing = voice.fade > 0 ? voice.next : voice.sound;
        if (playing.samples != nullptr && EffectPlan(playing.effect).*gives) {
            return true;
        }
    }
    return false;
}

// Whether a block would be exact silence: no voice, no music, the leveler and the limiter at rest.
bool Idle()
{
    if (levelerPower != 0.0f || !limiter.Idle() || !MusicSilent()) {
        return false;
    }
    return std::all_of(voices.begin(), voices.end(), [](const Voice& voice) { return voice.sound.samples == nullptr; });
}

// A block of silence at once: the glides moved on as the frames would have moved them.
void MixSilence(std::int16_t* out, int frames)
{
    const auto n = static_cast<float>(frames);
    masterGain = muted ? std::max(0.0f, masterGain - kMuteFadeStep * n) : std::min(1.0f, masterGain + kMuteFadeStep * n);
    volumeGain += std::clamp(volumeTarget - volumeGain, -kVolumeGlide * n, kVolumeGlide * n);
    beamDuckLevel = std::min(1.0f, beamDuckLevel + kBeamDuckBack * n);
    std::fill(out, out + 2 * frames, std::int16_t{0});
    silentFrames = std::min(silentFrames + frames, kSilentFramesMax);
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
    beamDuckLevel = 1.0f;
    limiter = TruePeakLimiter{kLimiterAim, kLimiterRelease};
    limiterGain = 1.0f;
    lowestLimiterGain = 1.0f;
    limitedFrames = 0;
    silentFrames = kSilentFramesMax;
    variation = Variation{kVariationSeed};
    ResetMusic();
}

bool StartVoice(Effect effect, float gain, float pan)
{
    const EffectSamples sound = EffectSound(effect);
    if (sound.samples == nullptr || sound.count < 2 || static_cast<int>(effect) >= kEffectCount) {
        return false;
    }
    const float spreadDb = kGainSpreadDb * variation.Next();
    const float rate = 1.0f + kPitchSpread * variation.Next();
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
    if (Idle()) {
        volumeGain = volumeTarget;  // nothing sounds to step: the next sound starts at the new level
    }
}

namespace {

// The voices' frame, each voice at its pan; the beam at the level its ducking has reached.
void SumVoices(const std::array<Voice*, kVoiceCount>& playing, int playingCount, float* left, float* right)
{
    for (int v = 0; v < playingCount; ++v) {
        Voice& voice = *playing[static_cast<std::size_t>(v)];
        if (voice.sound.samples == nullptr) {
            continue;  // ended in this block, or let go by the mute
        }
        const float duckGain = voice.sound.effect == Effect::Beam ? beamDuckLevel : 1.0f;
        const float l = voice.sound.left * duckGain;
        const float r = voice.sound.right * duckGain;
        const float sample = VoiceSample(voice);
        *left += sample * l;
        *right += sample * r;
    }
}

// The level glides toward its target either way, so a mute or an unmute in the middle of a sound
// never steps.
void GlideGains()
{
    if (muted) {
        masterGain = std::max(0.0f, masterGain - kMuteFadeStep);
        if (masterGain == 0.0f) {
            voices = {};
        }
    } else {
        masterGain = std::min(1.0f, masterGain + kMuteFadeStep);
    }
    volumeGain += std::clamp(volumeTarget - volumeGain, -kVolumeGlide, kVolumeGlide);
}

// One mixed frame through the leveler and the limiter into the output's two samples.
void WriteFrame(float left, float right, std::int16_t* out)
{
    const float power = left * left + right * right;
    levelerPower += (power - levelerPower) * (power > levelerPower ? kLevelerAttack : kLevelerRelease);
    levelerPower = levelerPower < kTinyPower ? 0.0f : levelerPower;  // never a subnormal float
    const float leveler =
        levelerPower > kLevelerThreshold ? std::pow(kLevelerThreshold / levelerPower, kLevelerExponent) : 1.0f;
    float limitedLeft = 0.0f;
    float limitedRight = 0.0f;
    limiterGain = limiter.Run(left * leveler, right * leveler, &limitedLeft, &limitedRight);
    lowestLimiterGain = std::min(lowestLimiterGain, limiterGain);
    limitedFrames += limiterGain < kLimitedGain ? 1 : 0;
    // The mute and the volume after the limiter: they only ever take the level down, and act at
    // once rather than after the limiter's delay.
    const float level = masterGain * volumeGain;
    out[0] = ToSample(limitedLeft * level);
    out[1] = ToSample(limitedRight * level);
    silentFrames = (out[0] == 0 && out[1] == 0) ? std::min(silentFrames + 1, kSilentFramesMax) : 0;
}

}  // namespace

void MixFrames(std::int16_t* out, int frames)
{
    if (Idle()) {
        MixSilence(out, frames);
        return;
    }
    const float duck = Ducks(&EffectRow::ducksMusic) ? kMusicDuck : 1.0f;
    const float beamTarget = Ducks(&EffectRow::ducksBeam) ? kBeamDuck : 1.0f;
    // The voices playing as the block begins: none starts during it (a take-over's next sound goes on
    // the same voice), so the frames walk these alone.
    std::array<Voice*, kVoiceCount> playing{};
    int playingCount = 0;
    for (Voice& voice : voices) {
        if (voice.sound.samples != nullptr) {
            playing[static_cast<std::size_t>(playingCount++)] = &voice;
        }
    }
    for (int f = 0; f < frames; ++f) {
        beamDuckLevel += std::clamp(beamTarget - beamDuckLevel, -kBeamDuckDown, kBeamDuckBack);
        float left = 0.0f;
        float right = 0.0f;
        SumVoices(playing, playingCount, &left, &right);
        AddMusicFrame(duck, &left, &right);
        GlideGains();
        WriteFrame(left, right, out + 2 * f);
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
