// The music bed's voices and its phrase. Written only by the audio thread (or a test driving it).
#include "audio/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "audio/synth.h"
#include "audio/variation.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFadeStep = 1.0f / (0.08f * kSampleRate);  // in and out over 80 ms
// The bed's level: about 9 dB under the loud effects' loudness, measured by the tests.
constexpr float kMusicGain = 0.19f;

// The grid everything plays on: eight ticks a row, the bass on a row's first, the arpeggio on the
// ticks its rhythm names; four rows a bar, one chord a bar, four bars a phrase.
constexpr int kTicksPerRow = 8;
constexpr int kRowsPerBar = 4;
constexpr int kBarsPerPhrase = 4;
constexpr int kTicksPerBar = kTicksPerRow * kRowsPerBar;
constexpr int kTicksPerPhrase = kTicksPerBar * kBarsPerPhrase;
constexpr float kRootHertz = 110.0f;  // the first level's key: A
constexpr int kKeyStep = 5;           // semitones up at each level (a fourth), folded into one octave

using Chord = std::array<int, 3>;  // semitones over the key, the root first
// Four minor progressions; a phrase plays one. The first phrase after a start plays the first.
constexpr std::array<std::array<Chord, kBarsPerPhrase>, 4> kProgressions = {{
    {{{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}}},   // i VI III VII
    {{{0, 3, 7}, {5, 8, 12}, {-4, 0, 3}, {-5, -1, 2}}},  // i iv VI V
    {{{0, 3, 7}, {-2, 2, 5}, {-4, 0, 3}, {-2, 2, 5}}},   // i VII VI VII
    {{{0, 3, 7}, {-4, 0, 3}, {-7, -4, 0}, {-5, -1, 2}}}, // i VI iv V
}};
// The arpeggio's rhythms: bit t set, a note on the row's tick t. The first is four even notes a row.
constexpr std::array<std::uint8_t, 4> kRhythms = {0b01010101, 0b01001001, 0b01001101, 0b11010001};
// The voicings: which chord note (0-2) and how many octaves over the bass each of the arpeggio's four
// notes takes, and the pad's two notes.
struct Voicing {
    std::array<int, 4> note;
    std::array<int, 4> octave;
    std::array<int, 2> padNote;
    std::array<int, 2> padOctave;
};
constexpr std::array<Voicing, 4> kVoicings = {{
    {{0, 1, 2, 1}, {2, 2, 2, 3}, {1, 2}, {1, 1}},  // close
    {{0, 2, 1, 2}, {2, 2, 3, 3}, {0, 2}, {1, 1}},  // open
    {{2, 0, 1, 2}, {1, 2, 2, 2}, {1, 0}, {1, 2}},  // low
    {{1, 2, 0, 1}, {2, 2, 3, 3}, {2, 1}, {0, 1}},  // high
}};
// The orders the arpeggio walks its four notes in.
constexpr std::array<std::array<int, 4>, 4> kOrders = {{{0, 1, 2, 3}, {0, 2, 1, 3}, {3, 2, 1, 0}, {0, 1, 3, 2}}};

// A sine (and a soft square) read from a table with linear steps: the bed's dozen voices at a
// fraction of the library's cost.
constexpr int kTableSize = 2048;
struct Tables {
    std::array<float, kTableSize + 1> sine{};
    std::array<float, kTableSize + 1> square{};  // tanh(2.5 sin): its odd harmonics carry the bass
    Tables()
    {
        for (int i = 0; i <= kTableSize; ++i) {
            const double s = std::sin(2.0 * 3.14159265358979323846 * i / kTableSize);
            sine[static_cast<std::size_t>(i)] = static_cast<float>(s);
            square[static_cast<std::size_t>(i)] = static_cast<float>(std::tanh(2.5 * s));
        }
    }
};
const Tables tables;

float Read(const std::array<float, kTableSize + 1>& table, float phase)  // phase in cycles, [0, 1)
{
    const float at = phase * kTableSize;
    const auto i = static_cast<int>(at);
    const float* t = table.data() + i;
    return t[0] + (t[1] - t[0]) * (at - static_cast<float>(i));
}

float Wrap(float phase)
{
    return phase >= 1.0f ? phase - 1.0f : phase;
}

// A plucked note: rises over 4 ms, decays, and ends at exactly 0 within its length with a raised
// cosine over the last 40 %, so that the voice it plays on is silent before it takes another note.
constexpr int kAttackFrames = kSampleRate / 250;
struct Pluck {
    float phase = 0.0f;      // cycles
    float increment = 0.0f;  // cycles a frame
    float decay = 0.0f;      // the exponential part of the envelope
    float decayFactor = 1.0f;
    int age = 0;             // frames since the start
    int length = 0;          // frames; 0 while silent
    float side = 0.0f;       // -1 left .. 1 right

    void Start(float hertz, float seconds, float decaySeconds, float pan)
    {
        // The phase runs on from the last note: the voice is silent here, so any phase is as good.
        increment = hertz / kSampleRate;
        decay = 1.0f;
        decayFactor = std::exp(-1.0f / (decaySeconds * kSampleRate));
        age = 0;
        length = std::max(kAttackFrames * 4, static_cast<int>(seconds * kSampleRate));
        side = pan;
    }
    float Envelope()
    {
        float value = decay;
        if (age < kAttackFrames) {
            const float x = Read(tables.sine, 0.25f * static_cast<float>(age) / kAttackFrames);
            value *= x * x;
        }
        const int fadeStart = length * 3 / 5;
        if (age >= fadeStart) {
            const float x = Read(tables.sine, 0.25f + 0.25f * static_cast<float>(age - fadeStart) / (length - fadeStart));
            value *= x * x;
        }
        decay *= decayFactor;
        if (++age >= length) {
            length = 0;
        }
        return value;
    }
    float Next(const std::array<float, kTableSize + 1>& table)
    {
        const float value = Read(table, phase) * Envelope();
        phase = Wrap(phase + increment);
        return value;
    }
};

// A pad note that glides to its target and keeps its phase: the chord changes under it smoothly.
struct PadNote {
    float phase = 0.0f;
    float hertz = kRootHertz * 2.0f;
    float target = kRootHertz * 2.0f;
    float Next(float detune)
    {
        hertz += (target - hertz) * 0.0005f;
        const float value = Read(tables.sine, phase);
        phase = Wrap(phase + hertz * detune / kSampleRate);
        return value;
    }
};

constexpr int kArpVoices = 4;   // a note every tick at most, each note shorter than four ticks
constexpr int kBassVoices = 2;  // a note a row, each shorter than two rows
constexpr std::uint32_t kVariationSeed = 0x2545F491u;

struct Phrase {
    int progression = 0;
    std::uint8_t rhythm = kRhythms[0];
    int voicing = 0;
    int order = 0;
    float breath = 0.4f;  // how deep the pad breathes, 0..1
};

bool playing = false;
float rowsPerSecond = 1.0f;
int key = 0;               // semitones over kRootHertz
float level = 0.0f;        // 0..1: the fade in and out
float tickPhase = 0.0f;    // 0..1 through the current tick
int tick = 0;              // ticks into the phrase
int arpCount = 0;          // arpeggio notes so far in the row
Phrase phrase;
Variation variation{kVariationSeed};
float duckLevel = 1.0f;    // follows the duck asked for: down in 10 ms, back in 400 ms
std::array<Pluck, kArpVoices> arps{};
std::array<Pluck, kBassVoices> basses{};
int nextArp = 0;
int nextBass = 0;
std::array<PadNote, 3> pads{};  // two notes, the lower one twice, slightly detuned, left and right

float Note(int semitones)
{
    return kRootHertz * std::exp2(static_cast<float>(key + semitones) / 12.0f);
}

// A new phrase's choices, from the music's own generator; the first after a start is the plainest.
void ChoosePhrase(bool first)
{
    if (first) {
        phrase = Phrase{};
        return;
    }
    phrase.progression = variation.Below(static_cast<int>(kProgressions.size()));
    phrase.rhythm = kRhythms[static_cast<std::size_t>(variation.Below(static_cast<int>(kRhythms.size())))];
    phrase.voicing = variation.Below(static_cast<int>(kVoicings.size()));
    phrase.order = variation.Below(static_cast<int>(kOrders.size()));
    phrase.breath = 0.25f + 0.5f * (0.5f + 0.5f * variation.Next());
}

const Chord& ChordOfBar(int bar)
{
    return kProgressions[static_cast<std::size_t>(phrase.progression)][static_cast<std::size_t>(bar)];
}

// The seconds of one tick at the tempo now.
float TickSeconds()
{
    return 1.0f / (rowsPerSecond * kTicksPerRow);
}

// The arpeggio's note on this tick, if any: the phrase's rhythm, or in the fourth bar's last row a
// fill, a note on every tick, climbing the chord over two octaves.
void ArpTick(const Chord& chord, int inRow, bool fill)
{
    const Voicing& voicing = kVoicings[static_cast<std::size_t>(phrase.voicing)];
    int semitones = 0;
    if (fill) {
        const int n = inRow % 4;
        semitones = chord[static_cast<std::size_t>(n % 3)] + 12 * (2 + (n == 3 ? 1 : 0) + inRow / 4);
    } else if ((phrase.rhythm >> inRow) & 1u) {
        const int n = kOrders[static_cast<std::size_t>(phrase.order)][static_cast<std::size_t>(arpCount % 4)];
        semitones = chord[static_cast<std::size_t>(voicing.note[static_cast<std::size_t>(n)])] +
                    12 * voicing.octave[static_cast<std::size_t>(n)];
        ++arpCount;
    } else {
        return;
    }
    const float side = (arpCount % 2 == 0) ? 0.35f : -0.35f;
    arps[static_cast<std::size_t>(nextArp)].Start(Note(semitones), std::min(0.35f, 3.8f * TickSeconds()), fill ? 0.05f : 0.07f, side);
    nextArp = (nextArp + 1) % kArpVoices;
}

// A new tick: on a row's first the bass and the pad's chord; the arpeggio's note if one falls here.
void BeginTick()
{
    const int bar = tick / kTicksPerBar;
    const int inRow = tick % kTicksPerRow;
    const Chord& chord = ChordOfBar(bar);
    if (inRow == 0) {
        arpCount = 0;
        const float rowSeconds = 1.0f / rowsPerSecond;
        basses[static_cast<std::size_t>(nextBass)].Start(Note(chord[0]), std::min(0.6f, 1.9f * rowSeconds), 0.16f, 0.0f);
        nextBass = (nextBass + 1) % kBassVoices;
        const Voicing& voicing = kVoicings[static_cast<std::size_t>(phrase.voicing)];
        const auto padNote = [&](std::size_t p) {
            return Note(chord[static_cast<std::size_t>(voicing.padNote[p])] + 12 * voicing.padOctave[p]);
        };
        pads[0].target = padNote(0);
        pads[1].target = padNote(0);
        pads[2].target = padNote(1);
    }
    const bool fill = bar == kBarsPerPhrase - 1 && tick % kTicksPerBar >= kTicksPerBar - kTicksPerRow;
    ArpTick(chord, inRow, fill);
}

// The pad's level as it breathes: a swell over each bar, as deep as the phrase says.
float Breath()
{
    const float inBar = (static_cast<float>(tick % kTicksPerBar) + tickPhase) / kTicksPerBar;
    const float swell = Read(tables.sine, 0.5f * inBar);  // 0 .. 1 .. 0 over the bar
    return 1.0f - phrase.breath + phrase.breath * swell;
}

}  // namespace

void ResetMusic()
{
    playing = false;
    rowsPerSecond = 1.0f;
    key = 0;
    level = 0.0f;
    tickPhase = 0.0f;
    tick = 0;
    arpCount = 0;
    phrase = Phrase{};
    variation = Variation{kVariationSeed};
    duckLevel = 1.0f;
    arps = {};
    basses = {};
    pads = {};
    nextArp = 0;
    nextBass = 0;
}

void SetMusicScene(bool play, float rows, int gameLevel)
{
    playing = play;
    rowsPerSecond = std::clamp(rows, 0.25f, 8.0f);
    key = ((std::max(gameLevel, 1) - 1) * kKeyStep) % 12;
    if (key > 6) {
        key -= 12;  // stays within half an octave of A
    }
    if (play && level == 0.0f && tick >= 0) {
        // A fresh start from silence begins on a row, at the first chord of the plainest phrase.
        tick = -1;
    }
}

void AddMusicFrame(float duck, float* left, float* right)
{
    level = playing ? std::min(1.0f, level + kFadeStep) : std::max(0.0f, level - kFadeStep);
    if (level == 0.0f) {
        return;
    }
    if (tick < 0) {
        tick = 0;
        tickPhase = 0.0f;
        ChoosePhrase(true);
        BeginTick();
        for (PadNote& pad : pads) {
            pad.hertz = pad.target;
        }
    }
    const float target = std::clamp(duck, 0.0f, 1.0f);
    duckLevel += (target - duckLevel) * (target < duckLevel ? 1.0f / (0.01f * kSampleRate) : 1.0f / (0.4f * kSampleRate));

    tickPhase += rowsPerSecond * kTicksPerRow / kSampleRate;
    if (tickPhase >= 1.0f) {
        tickPhase -= 1.0f;
        tick = (tick + 1) % kTicksPerPhrase;
        if (tick == 0) {
            ChoosePhrase(false);
        }
        BeginTick();
    }
    float bass = 0.0f;
    for (Pluck& voice : basses) {
        bass += voice.length > 0 ? voice.Next(tables.square) : 0.0f;
    }
    float arpLeft = 0.0f;
    float arpRight = 0.0f;
    for (Pluck& voice : arps) {
        if (voice.length > 0) {
            const float value = 0.45f * voice.Next(tables.sine);
            arpLeft += value * (1.0f - voice.side);
            arpRight += value * (1.0f + voice.side);
        }
    }
    // The pad: two notes of the chord, the lower one slightly detuned on the right, under everything.
    const float breath = 0.16f * Breath();
    const float padHigh = 0.7f * pads[2].Next(1.0f);
    const float padLeft = breath * (pads[0].Next(1.0f) + padHigh);
    const float padRight = breath * (pads[1].Next(1.003f) + padHigh);

    const float gain = kMusicGain * level * duckLevel;
    *left += gain * (bass + arpLeft + padLeft);
    *right += gain * (bass + arpRight + padRight);
}

bool MusicSilent()
{
    return level == 0.0f && !playing;
}
