// The music bed's voices. Written only by the audio thread (or a test driving it).
#include "audio/music.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/synth.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kFadeStep = 1.0f / (0.08f * kSampleRate);  // in and out over 80 ms
// The bed's level: about 9 dB under the loud effects' loudness, measured by the tests.
constexpr float kMusicGain = 0.19f;

constexpr int kStepsPerRow = 4;      // the arpeggio's notes per row; the bass pulses on the row's first
constexpr int kStepsPerChord = 16;   // four rows a chord
constexpr float kRootHertz = 110.0f; // the first level's key: A
constexpr int kKeyStep = 5;          // semitones up at each level (a fourth), folded into one octave

// A minor progression, i - VI - III - VII, as each chord's three notes in semitones over the key.
constexpr std::array<std::array<int, 3>, 4> kChords = {{{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}}};
// The arpeggio's order through the chord's notes, an octave or two above the bass.
constexpr std::array<int, 4> kArpNote = {0, 1, 2, 1};
constexpr std::array<int, 4> kArpOctave = {2, 2, 2, 3};

struct Osc {
    float phase = 0.0f;  // cycles, [0, 1)
    float Next(float hertz)
    {
        const float value = std::sin(kTwoPi * phase);
        phase += hertz / kSampleRate;
        phase -= std::floor(phase);
        return value;
    }
};

bool playing = false;
float rowsPerSecond = 1.0f;
int key = 0;               // semitones over kRootHertz
float level = 0.0f;        // 0..1: the fade in and out
float stepPhase = 0.0f;    // 0..1 through the current step
int step = 0;              // steps since the music began, wrapping at a chord cycle
float bassAge = 1.0f;      // seconds since the last bass pulse
float arpAge = 1.0f;       // seconds since the last arpeggio note
float bassHertz = kRootHertz;
float arpHertz = kRootHertz * 4.0f;
float padLow = kRootHertz * 2.0f;   // the pad's two notes glide to the chord's
float padHigh = kRootHertz * 3.0f;
float padTargetLow = padLow;
float padTargetHigh = padHigh;
float duckLevel = 1.0f;    // follows the duck asked for: down in 10 ms, back in 400 ms
Osc bass;
Osc arp;
Osc padA;
Osc padB;
Osc padC;

float Note(int semitones)
{
    return kRootHertz * std::exp2(static_cast<float>(key + semitones) / 12.0f);
}

// A new step: the arpeggio's next note, and on a row's first step the bass and, at a chord's
// first, the pad's next chord.
void BeginStep()
{
    const std::array<int, 3>& chord = kChords[static_cast<std::size_t>((step / kStepsPerChord) % 4)];
    const int inRow = step % kStepsPerRow;
    arpHertz = Note(chord[static_cast<std::size_t>(kArpNote[static_cast<std::size_t>(inRow)])] +
                    12 * kArpOctave[static_cast<std::size_t>(inRow)]);
    arpAge = 0.0f;
    if (inRow == 0) {
        bassHertz = Note(chord[0]);
        bassAge = 0.0f;
    }
    padTargetLow = Note(chord[1] + 12);
    padTargetHigh = Note(chord[2] + 12);
}

}  // namespace

void ResetMusic()
{
    playing = false;
    rowsPerSecond = 1.0f;
    key = 0;
    level = 0.0f;
    stepPhase = 0.0f;
    step = 0;
    bassAge = 1.0f;
    arpAge = 1.0f;
    duckLevel = 1.0f;
}

void SetMusicScene(bool play, float rows, int gameLevel)
{
    if (play && !playing && level == 0.0f) {
        // A fresh start from silence begins on a row, at the first chord.
        step = 0;
        stepPhase = 0.0f;
        BeginStep();
        padLow = padTargetLow;
        padHigh = padTargetHigh;
    }
    playing = play;
    rowsPerSecond = std::clamp(rows, 0.25f, 8.0f);
    key = ((std::max(gameLevel, 1) - 1) * kKeyStep) % 12;
    if (key > 6) {
        key -= 12;  // stays within half an octave of A
    }
}

void AddMusicFrame(float duck, float* left, float* right)
{
    level = playing ? std::min(1.0f, level + kFadeStep) : std::max(0.0f, level - kFadeStep);
    if (level == 0.0f) {
        return;
    }
    const float target = std::clamp(duck, 0.0f, 1.0f);
    duckLevel += (target - duckLevel) * (target < duckLevel ? 1.0f / (0.01f * kSampleRate) : 1.0f / (0.4f * kSampleRate));

    stepPhase += rowsPerSecond * kStepsPerRow / kSampleRate;
    if (stepPhase >= 1.0f) {
        stepPhase -= 1.0f;
        step = (step + 1) % (kStepsPerChord * 4);
        BeginStep();
    }
    constexpr float kDt = 1.0f / kSampleRate;
    bassAge += kDt;
    arpAge += kDt;
    padLow += (padTargetLow - padLow) * 0.0005f;
    padHigh += (padTargetHigh - padHigh) * 0.0005f;

    // The bass: a soft square (its odd harmonics carry it), plucked, fading in 2 ms so it never clicks.
    const float bassEnv = std::min(1.0f, bassAge / 0.002f) * std::exp(-bassAge / 0.16f);
    const float bassValue = std::tanh(2.5f * bass.Next(bassHertz)) * bassEnv;
    // The arpeggio: a short bright blip, alternating a little left and right.
    const float arpEnv = std::min(1.0f, arpAge / 0.002f) * std::exp(-arpAge / 0.07f);
    const float arpValue = arp.Next(arpHertz) * arpEnv * 0.45f;
    const float arpSide = (step % 2 == 0) ? 0.35f : -0.35f;
    // The pad: two notes of the chord, one slightly detuned on each side, under everything.
    const float padHighValue = 0.7f * padC.Next(padHigh);
    const float padValueLeft = 0.16f * (padA.Next(padLow) + padHighValue);
    const float padValueRight = 0.16f * (padB.Next(padLow * 1.003f) + padHighValue);

    const float gain = kMusicGain * level * duckLevel;
    *left += gain * (bassValue + arpValue * (1.0f - arpSide) + padValueLeft);
    *right += gain * (bassValue + arpValue * (1.0f + arpSide) + padValueRight);
}

bool MusicSilent()
{
    return level == 0.0f;
}
