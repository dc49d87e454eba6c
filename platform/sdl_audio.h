// The sound output over SDL's audio: opening the default output, pausing it while nothing is to be
// heard, noticing it fail and opening it again. Knows nothing of what it plays: the samples come from
// the fill handler it is given. Only the thread that calls OpenAudioOutput and KeepAudioOutput makes
// SDL audio calls; the game's thread only raises flags, so no SDL call that can wait ever runs on it.
#pragma once

#include <cstdint>

// What the output plays and how: interleaved signed 16-bit frames of `channels` samples.
struct AudioOutput {
    int rate;          // frames per second
    int channels;
    int bufferFrames;  // frames per fill: the fill handler runs every bufferFrames / rate seconds
    // Runs on SDL's audio thread for every buffer: writes `frames` frames into out. Must take no
    // lock, allocate nothing and never wait.
    void (*fill)(std::int16_t* out, int frames);
    // Asked on the output's own thread a few times a second: false when the fill would write only
    // silence for now (nothing playing, muted, paused); the output is then paused and the fill
    // handler not called until this turns true again or WakeAudioOutput is called.
    bool (*wanted)();
};

// Loads SDL, starts its audio and opens the default output, from the thread that will keep it.
// On failure prints one line "vektrel: sound off: <reason>" (SDL's reason whole) on standard error,
// shuts SDL's audio again, so that none of its threads stays behind, and returns false: the game
// runs silent. Held back meanwhile: SDL's own log and ALSA's error lines, which would otherwise
// add a dozen lines of their own. The open itself runs on a thread of its own: one that has not
// returned within half a second (a driver's file that is a pipe no reader opens) gives the same
// line, "vektrel: sound off: the audio output did not open within half a second", and true: the
// keeping takes the output if the open comes in late, and tries again if it fails.
bool OpenAudioOutput(const AudioOutput& output);

// After a successful OpenAudioOutput, on the same thread: keeps the output until StopAudioOutput.
// Pauses it while the wanted handler says no and resumes it when it says yes or when woken. An
// output that fails (a write error, a device unplugged) is reported with one line
// "vektrel: sound off: <reason>", closed, and the default output opened again every few seconds;
// once one has played for a while, "vektrel: sound on again" is printed, once. An open that takes
// longer than half a second is reported off in the same way. Returns at once after a failed
// OpenAudioOutput. An open still under way at the stop is left as it is, with SDL's audio, to the end
// of the process.
void KeepAudioOutput();

// From any thread, never waits: the output resumes at once if it is paused (a sound was asked for).
void WakeAudioOutput();

// Whether the output is paused now (or not open); read without waiting.
bool AudioOutputPaused();

// From the game's thread at exit: tells the keeping thread to close the output and shut SDL's audio,
// and returns at once; the caller waits for that thread as long as it is willing to.
void StopAudioOutput();
