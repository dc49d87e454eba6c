// The sound effects, synthesized in code once at start-up into fixed buffers (oscillators, noise,
// envelopes); no file is read. Written only by SynthesizeEffects; the mixer reads the buffers.
#pragma once

#include <cstdint>

constexpr int kSampleRate = 48000;  // frames per second of every effect and of the device

enum class Effect : std::uint8_t {
    Beam,              // the laser firing: a falling zap
    GunExplosion,      // a gun blown up: a deep rumble
    MissileExplosion,  // a missile blown up: a shorter, brighter crack
    Launch,            // a gun launching a missile: a rising hiss
    ShieldLost,        // the ship hit: a harsh buzz that drops
    LevelUp,           // four rising notes
    GameOver,          // a long falling tone
};
constexpr int kEffectCount = 7;

// Every effect peaks at exactly this level (full scale is 1), so one alone never comes near clipping.
constexpr float kEffectPeak = 0.5f;

struct EffectSamples {
    const float* samples;  // mono, kSampleRate frames per second; the first and the last are 0
    int count;
};

// Fills every effect's buffer; call once before any effect is played. Takes some 20-30 ms, so the
// device runs it on its audio thread rather than during start-up.
void SynthesizeEffects();

// The effect's samples (zero until SynthesizeEffects has run).
EffectSamples EffectSound(Effect effect);
