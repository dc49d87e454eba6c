// The mixer: a fixed set of voices playing effects into interleaved 16-bit stereo frames.
// Runs on the audio thread alone (tests call it directly): it allocates nothing and takes no lock.
#pragma once

#include <cstdint>

#include "audio/synth.h"

constexpr int kVoiceCount = 16;

// Loudest output sample, as a fraction of full scale: the limiter holds every mix at or under it.
constexpr float kMixCeiling = 0.95f;

// Every voice free, the sound on at full level, the limiter at rest.
void ResetMixer();

// Starts the effect on a free voice with a gain (0..1) and a pan (-1 left .. 1 right; 0 centre).
// Full-pool policy: with all voices busy the new sound is dropped (false), so that no playing sound
// is cut off with a click.
bool StartVoice(EffectSamples sound, float gain, float pan);

// Mute on: the output fades to silence within 5 ms and every voice is let go; a voice started while
// muted is let go as well, so the output stays at exactly 0. Mute off: the level fades back to full.
void SetMixerMuted(bool muted);

// Writes frames stereo frames (left, right) of every playing voice mixed.
void MixFrames(std::int16_t* out, int frames);

// How many voices are playing.
int ActiveVoices();
