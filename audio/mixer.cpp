// The mixer's voices, limiter and mute fade. Written only by the audio thread (or a test driving it).
#include "audio/mixer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kMuteFadeStep = 1.0f / (0.005f * kSampleRate);  // mute fades out over 5 ms
// The limiter lets its gain back up toward 1 by this fraction of the gap per frame: 50 ms to recover.
constexpr float kLimiterRelease = 1.0f / (0.05f * kSampleRate);

struct Voice {
    const float* samples;  // nullptr while the voice is free
    int count;
    int position;          // next sample to play
    float left;            // gain into each channel: the voice's gain with the pan applied
    float right;
};

// Full-pool policy: StartVoice drops a new sound when every voice plays.
std::array<Voice, kVoiceCount> voices{};
float masterGain = 1.0f;   // 0..1: the mute fade; glides to 0 while muted, to 1 otherwise
bool muted = false;
float limiterGain = 1.0f;  // 0..1: lowered at once when the mix would pass the ceiling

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

}  // namespace

void ResetMixer()
{
    voices = {};
    masterGain = 1.0f;
    muted = false;
    limiterGain = 1.0f;
}

bool StartVoice(EffectSamples sound, float gain, float pan)
{
    if (sound.samples == nullptr || sound.count <= 0) {
        return false;
    }
    for (Voice& voice : voices) {
        if (voice.samples == nullptr) {
            voice.samples = sound.samples;
            voice.count = sound.count;
            voice.position = 0;
            PanGains(std::clamp(gain, 0.0f, 1.0f), pan, &voice.left, &voice.right);
            return true;
        }
    }
    return false;
}

void SetMixerMuted(bool mute)
{
    muted = mute;
}

void MixFrames(std::int16_t* out, int frames)
{
    for (int f = 0; f < frames; ++f) {
        float left = 0.0f;
        float right = 0.0f;
        for (Voice& voice : voices) {
            if (voice.samples == nullptr) {
                continue;
            }
            const float sample = voice.samples[voice.position];
            left += sample * voice.left;
            right += sample * voice.right;
            if (++voice.position >= voice.count) {
                voice.samples = nullptr;
            }
        }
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
        left *= masterGain;
        right *= masterGain;

        // A peak limiter with no look-ahead: the gain drops at once to keep this frame under the
        // ceiling, then recovers slowly, so any number of voices together never clip.
        const float peak = std::max(std::fabs(left), std::fabs(right));
        limiterGain += (1.0f - limiterGain) * kLimiterRelease;
        if (peak * limiterGain > kMixCeiling) {
            limiterGain = kMixCeiling / peak;
        }
        out[2 * f] = ToSample(left * limiterGain);
        out[2 * f + 1] = ToSample(right * limiterGain);
    }
}

int ActiveVoices()
{
    int count = 0;
    for (const Voice& voice : voices) {
        if (voice.samples != nullptr) {
            ++count;
        }
    }
    return count;
}
