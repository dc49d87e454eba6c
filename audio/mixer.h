// The mixer: a fixed set of voices playing effects, the music bed under them, the volume, the mute
// fade and a limiter, into interleaved 16-bit stereo frames. Runs on the audio thread alone (tests
// call it directly): it allocates nothing and takes no lock.
#pragma once

#include <cstdint>

#include "audio/synth.h"

constexpr int kVoiceCount = 16;

// The loudest the output may be, as a fraction of full scale (-1 dB): the limiter holds every mix's
// true peak, between the samples as well as on them, at or under it.
constexpr float kMixCeiling = 0.891f;

// Every voice free, the music silent, the sound on at full volume, the limiter at rest, the
// variation's generator at its start.
void ResetMixer();

// Starts the effect with a gain (0..1) and a pan (-1 left .. 1 right; 0 centre). Each play is varied
// a little, by the mixer's own generator: its pitch by up to 4 % either way, its gain by up to
// 0.5 dB. Full-pool policy: with every voice busy, an Urgent effect takes over the oldest explosion
// playing, which fades out over 5 ms first; any other new sound is dropped (false), so that no
// playing sound is cut off with a click.
bool StartVoice(Effect effect, float gain, float pan);

// Mute on: the output fades to silence within 5 ms and every voice is let go; a voice started while
// muted is let go as well, so the output stays at exactly 0. Mute off: the level fades back to full.
void SetMixerMuted(bool muted);

// The volume, 0..1 of full: glides there over 20 ms (at once while nothing sounds). Heard as a
// level (a square law), so that each step of the volume keys sounds like the same change.
void SetMixerVolume(float volume);

// Writes frames stereo frames (left, right) of every playing voice and the music mixed. The beam
// gives way, 4.4 dB over 8 ms and back over 250 ms, while an effect whose row says so plays; the music
// steps back in the same way under its own. The limiter delays the mix by under a millisecond.
void MixFrames(std::int16_t* out, int frames);

// How many voices are playing.
int ActiveVoices();

// Frames since the output last carried anything but exact silence (counting stops at a minute).
int SilentFrames();

// The lowest gain the limiter has applied since the last reset, 0..1.
float LowestLimiterGain();

// Frames since the last reset that the limiter has cut by more than 1 dB.
std::int64_t LimitedFrames();
