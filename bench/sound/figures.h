// The sound's figures as a listener's meters read them, from rendered sound: the true peak, the
// loudness range, the energy over 12 kHz, how alike the music's phrases are, how each kind of event
// stands against the beam in a busy session of play, and what the mixing costs. Shared by the
// measuring tool and the audio tests; renders through the game's own sound path, headless.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "audio/synth.h"

using StereoSamples = std::vector<std::int16_t>;  // interleaved left, right at kSampleRate

// The highest true peak, in dB of full scale (dBTP): the samples read eight times between each two
// by a long windowed-sinc interpolation, as a converter would play them.
double TruePeakDb(const StereoSamples& stereo);

// The loudness range in LU: the spread of the 3 s short-term loudness (10th to 95th percentile of
// the windows every 100 ms, gated at -70 LUFS and 20 LU under their mean).
double LoudnessRange(const StereoSamples& stereo);

// The energy above a frequency (a fourth-order high-pass on the sum of both sides): its level in dB
// of full scale over the whole run, and its bursts, the loudest 5 ms in a hundred against the
// median 5 ms, in dB.
struct HighBand {
    double levelDb;
    double burstDb;
};
HighBand HighBandEnergy(const StereoSamples& stereo, double hertz);

// The music at a level's tempo and key, as play runs, through the game's sound path: seconds of it.
StereoSamples RenderMusic(int level, double seconds);

// How alike each phrase of the music is to the one before (the cosine of their pitch spectra,
// step by step: 1 the same), phrases of stepsPerPhrase steps of stepFrames frames.
std::vector<double> PhraseSimilarities(const StereoSamples& music, double stepFrames, int stepsPerPhrase);

// Whether the music is in tune: the energy at the equal-tempered pitches over the energy at the
// quarter tones between them, in dB, from 220 Hz to 1760 Hz.
double TuningDb(const StereoSamples& music);

// A busy session: a player's game from level 4, steered and firing, through the game's own path from
// the World's events to the mixer (with the music), 60 steps a second. For each kind of event, what
// its plays added to the mix (the mix less the same session with those plays silent): how many,
// their median loudest 400 ms (momentary maximum) and their median gain from the distance.
struct EventFigures {
    int count = 0;
    double medianMomentary = -200.0;  // LUFS
    double medianDistanceDb = 0.0;    // dB the distance took off
};
struct BusySession {
    StereoSamples mix;
    std::array<EventFigures, kEffectCount> events{};
    // The fill's time over the sound's time, the audio thread's share of a core: the least over the
    // renders (each as much work), the one a loaded machine slowed least.
    double fillShare = 0.0;
    double lowestLimiterDb = 0.0;  // the limiter's deepest cut in the mix
    double limitedMs = 0.0;        // how long it cut by more than 1 dB
};
BusySession RenderBusySession(std::uint32_t seed, double seconds);

// The fill's time for a 512-frame block in silence after a sound (an explosion, or three seconds of
// the music in play), in microseconds: the median over the first 30 s (from the second second) and
// over the last 30 s of seconds of silence, and the fast end (the 5th percentile, which a loaded
// machine moves least) of each.
struct SilenceTiming {
    double early;
    double late;
    double earlyFast;
    double lateFast;
};
SilenceTiming TimeSilence(double seconds, bool afterMusic);

// The effects' synthesis at start-up, in milliseconds: the median of a few runs.
double SynthesisMilliseconds();

// The median of some values (0 for none).
double Median(std::vector<double> values);
