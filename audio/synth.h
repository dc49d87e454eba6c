// The sound effects and the mix's plan: one table, one row per effect, with its maker, its length,
// its loudness and what it is for. Synthesized in code once, before the output opens, into fixed
// buffers (oscillators, noise, filters, envelopes); no file is read. Written only by
// SynthesizeEffects; the mixer reads the buffers.
#pragma once

#include <cstdint>

constexpr int kSampleRate = 48000;  // frames per second of every effect and of the output

enum class Effect : std::uint8_t {
    Beam,
    GunExplosion,
    MissileExplosion,
    Launch,
    ShieldLost,
    LevelUp,
    GameOver,
    Count  // not an effect: the number of them; the table has a row for each one before it
};
constexpr int kEffectCount = static_cast<int>(Effect::Count);

// What an effect may do when every voice of the mixer is busy.
enum class VoiceClaim : std::uint8_t {
    Yields,      // dropped when no voice is free
    Yielding,    // an explosion: may be taken over, with a short fade, by an Urgent effect
    Urgent,      // takes over the oldest explosion playing rather than be dropped
};

struct EffectRow {
    Effect effect;                      // the row's own effect, checked against its place
    const char* name;                   // for the measuring tool and the tests' messages
    void (*make)(float* out, int frames);
    double seconds;                     // length
    double loudness;                    // LUFS, the loudest 400 ms, played alone centred at full gain
    VoiceClaim claim;
    bool ducksMusic;                    // the music bed steps back while it plays
    bool ducksBeam;                     // the beam gives way while it plays
    const char* purpose;
};

// The effect's row of the table.
const EffectRow& EffectPlan(Effect effect);

struct EffectSamples {
    const float* samples;  // mono, kSampleRate frames per second; the first and the last are 0
    int count;
};

// Fills every effect's buffer; call once before any effect is played. Takes some 30-60 ms, so the
// game runs it on the thread that opens the output rather than during start-up.
void SynthesizeEffects();

// The effect's samples (zero until SynthesizeEffects has run).
EffectSamples EffectSound(Effect effect);
