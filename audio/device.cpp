// The SDL audio device and the handoff to its thread. Owns the device, the mute flag and the queue:
// the thread that opens the device writes it once and then raises soundReady; the game's thread
// writes the flag and the queue, the audio callback reads them.
#include "audio/device.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "audio/event_sounds.h"
#include "audio/mixer.h"
#include "audio/sound_queue.h"
#include "audio/synth.h"
#include "platform/alsa_errors.h"
#include "platform/sdl_library.h"

namespace {

// 512 frames at 48 kHz: the callback runs every 10.7 ms, so a sound starts within one buffer.
constexpr int kBufferFrames = 512;
constexpr int kChannels = 2;

SDL_AudioDeviceID device = 0;   // 0 while there is no sound device; written by OpenSound only
bool audioStarted = false;      // SDL's audio subsystem is up (the device may still have failed)
// Raised (release) by OpenSound once the device plays; until the game's thread sees it (acquire),
// PlayEventSound drops its sounds and touches nothing of the device.
std::atomic<bool> soundReady{false};
bool muted = false;             // the game thread's copy, read by PlayEventSound
std::atomic<bool> audioMuted{false};  // the audio thread's copy
SoundQueue queue;
bool effectsReady = false;      // audio thread only: the first callback synthesizes the effects

// The audio thread's work for one buffer: start the sounds asked for, then mix.
void FillAudio(void*, Uint8* stream, int length)
{
    if (!effectsReady) {
        // On the audio thread, so that start-up does not wait the ~30 ms of synthesis; the title
        // screen is silent, so nothing is missed.
        SynthesizeEffects();
        effectsReady = true;
    }
    SetMixerMuted(audioMuted.load(std::memory_order_acquire));
    SoundRequest request;
    while (queue.Pop(&request)) {
        StartVoice(EffectSound(request.effect), request.gain, request.pan);
    }
    MixFrames(reinterpret_cast<std::int16_t*>(stream), length / static_cast<int>(kChannels * sizeof(std::int16_t)));
}

void IgnoreSdlLog(void*, int, SDL_LogPriority, const char*) {}

// Starts SDL's audio and opens the device; on failure returns false with the reason.
bool StartDevice(std::string* reason)
{
    // SIGINT and SIGTERM keep their default actions.
    Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *reason = Sdl().GetError();
        return false;
    }
    audioStarted = true;
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kChannels;
    wanted.samples = kBufferFrames;
    wanted.callback = FillAudio;
    // No changes allowed: SDL converts if the hardware differs, and the callback always gets
    // 512 frames of 16-bit stereo at 48 kHz.
    device = Sdl().OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        *reason = Sdl().GetError();
        return false;
    }
    return true;
}

// Loads SDL and opens the device; on failure returns false with the reason. While the device opens,
// SDL's own log (the disk driver's two CRITICAL lines) and, without a sound card, the ALSA library
// (a dozen lines) would write on standard error; both are held back so that at most our one line
// shows. Only those two: standard error itself stays open, as the game's thread may write on it
// meanwhile.
bool OpenDevice(std::string* reason)
{
    if (!LoadSdlLibrary(reason)) {
        return false;
    }
    SDL_LogOutputFunction log = nullptr;
    void* logData = nullptr;
    Sdl().LogGetOutputFunction(&log, &logData);
    Sdl().LogSetOutputFunction(IgnoreSdlLog, nullptr);
    HoldAlsaErrors();
    const bool started = StartDevice(reason);
    ReleaseAlsaErrors();
    Sdl().LogSetOutputFunction(log, logData);
    return started;
}

}  // namespace

void SetMuted(bool startMuted)
{
    muted = startMuted;
    audioMuted.store(startMuted, std::memory_order_release);
}

void OpenSound()
{
    ResetMixer();  // before the audio thread exists

    std::string reason;
    const bool opened = OpenDevice(&reason);
    if (!opened) {
        std::fprintf(stderr, "vektrel: sound off: %s\n", reason.empty() ? "no audio device" : reason.c_str());
        return;
    }
    Sdl().PauseAudioDevice(device, 0);
    soundReady.store(true, std::memory_order_release);
}

// After the last callback of the game: the device's thread is stopped and joined before the process
// ends, and only audio is shut (the gamepad may still use SDL). A failed start still left the
// subsystem up (shutting it at once would wait on SDL's device-watching thread), so it is shut here.
void StopSound()
{
    soundReady.store(false, std::memory_order_relaxed);
    if (device != 0) {
        Sdl().CloseAudioDevice(device);
        device = 0;
    }
    // Only what was started is shut: quitting audio also lets go of SDL's events, which the
    // gamepad may hold.
    if (audioStarted) {
        Sdl().QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted = false;
    }
}

void ToggleMute()
{
    muted = !muted;
    audioMuted.store(muted, std::memory_order_release);
}

void PlayEventSound(const WorldEvent& event)
{
    if (muted || !soundReady.load(std::memory_order_acquire)) {
        return;
    }
    SoundRequest request;
    if (SoundForEvent(event, &request)) {
        queue.Push(request);  // a full queue drops the sound; the game never waits on the audio thread
    }
}
