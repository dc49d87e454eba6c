// The SDL audio output and the thread that keeps it. Owns the device: only the keeping thread (the one
// that calls OpenAudioOutput and KeepAudioOutput) opens, pauses and closes it and writes `device`;
// the game's thread writes only the stop and wake flags; SDL's audio thread only runs the fill.
#include "platform/sdl_audio.h"

#include <SDL.h>
#include <pthread.h>

#include <csignal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <semaphore>
#include <string>
#include <thread>

#include "platform/alsa_errors.h"
#include "platform/sdl_library.h"

namespace {

using Clock = std::chrono::steady_clock;

// How often the keeping thread looks at the output when nothing wakes it: a failure is noticed and
// an idle output paused within this.
constexpr std::chrono::milliseconds kWatchPeriod{200};
// Between two tries of the default output once it has failed: slow, as each try may load a driver.
constexpr std::chrono::seconds kRetryPeriod{4};
// An output opened again counts as back once it has played this long without failing (the disk
// driver on a full disk opens well and fails at its first write).
constexpr std::chrono::seconds kTrialTime{2};

AudioOutput output{};           // written by OpenAudioOutput before any SDL thread exists
SDL_AudioDeviceID device = 0;   // 0 while no output is open; the keeping thread's alone
bool audioStarted = false;      // SDL's audio subsystem is up; the keeping thread's alone
std::atomic<bool> paused{true};       // the output is paused or closed; written by the keeping thread
std::atomic<bool> stopAsked{false};   // raised once by StopAudioOutput
std::atomic<bool> woken{false};       // a wake is pending; the keeping thread clears it
// Released (never waits) by a wake or the stop; the keeping thread sleeps on it between looks.
std::counting_semaphore<> wakeUp{0};

void IgnoreSdlLog(void*, int, SDL_LogPriority, const char*) {}

// SDL's reason as it gave it, every character kept but control characters, which would reach the
// terminal: a reason is one line.
std::string Printable(const char* reason)
{
    std::string line = reason != nullptr ? reason : "";
    for (char& c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            c = '?';
        }
    }
    return line.empty() ? "no audio device" : line;
}

// How long an open may take before the output counts as off: a driver's open can block for good
// (the disk driver's file a pipe that no reader ever opens, an audio server that never answers). The
// open goes on meanwhile on a thread of its own; an output that comes late is taken then.
constexpr std::chrono::milliseconds kOpenWait{500};

// The open under way: run by a thread of its own (left behind, blocked, if the open never returns),
// which writes the result and then raises `openDone`; the keeping thread reads the result only after
// taking `openFinished`.
std::atomic<bool> openDone{false};
SDL_AudioDeviceID openedDevice = 0;
std::string openReason;
std::binary_semaphore openFinished{0};
bool openPending = false;          // an open was started and its result not yet taken; keeping thread's
Clock::time_point openStarted{};   // when it was started

void AudioCallback(void*, Uint8* stream, int length)
{
    output.fill(reinterpret_cast<std::int16_t*>(stream), length / static_cast<int>(output.channels * sizeof(std::int16_t)));
}

// Starts SDL's audio once, with SDL's log and ALSA's lines held back meanwhile: a driver that cannot
// start logs two CRITICAL lines of its own, ALSA without a sound card a dozen.
bool StartAudio(std::string* reason)
{
    if (audioStarted) {
        return true;
    }
    SDL_LogOutputFunction log = nullptr;
    void* logData = nullptr;
    Sdl().LogGetOutputFunction(&log, &logData);
    Sdl().LogSetOutputFunction(IgnoreSdlLog, nullptr);
    HoldAlsaErrors();
    // SIGINT and SIGTERM keep their default actions.
    Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    audioStarted = Sdl().InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!audioStarted) {
        *reason = Printable(Sdl().GetError());
    }
    ReleaseAlsaErrors();
    Sdl().LogSetOutputFunction(log, logData);
    return audioStarted;
}

// The opening thread: the default output, paused, with the log and ALSA's lines held back as at the
// start. No changes allowed: SDL converts if the hardware differs, and the fill always gets the
// format asked for. Opened paused: the keeping thread resumes it when there is sound.
void OpenOnItsOwn()
{
    SDL_LogOutputFunction log = nullptr;
    void* logData = nullptr;
    Sdl().LogGetOutputFunction(&log, &logData);
    Sdl().LogSetOutputFunction(IgnoreSdlLog, nullptr);
    HoldAlsaErrors();
    SDL_AudioSpec wanted{};
    wanted.freq = output.rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(output.channels);
    wanted.samples = static_cast<Uint16>(output.bufferFrames);
    wanted.callback = AudioCallback;
    openedDevice = Sdl().OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    openReason = openedDevice == 0 ? Printable(Sdl().GetError()) : "";
    ReleaseAlsaErrors();
    Sdl().LogSetOutputFunction(log, logData);
    openDone.store(true, std::memory_order_release);
    openFinished.release();
    wakeUp.release();  // the keeping thread takes the result at once
}

// Keeping thread: starts an open on its own thread. None may be under way.
void BeginOpen()
{
    openDone.store(false, std::memory_order_relaxed);
    openPending = true;
    openStarted = Clock::now();
    paused.store(true, std::memory_order_release);
    std::thread(OpenOnItsOwn).detach();
}

// Keeping thread: takes the open's result if it is in (waiting for it until `until` at most), and
// reports whether it was. An open taken leaves `device` set, or 0 and its reason.
bool TakeOpen(Clock::time_point until, std::string* reason)
{
    if (!openPending || !openFinished.try_acquire_until(until)) {
        return false;
    }
    openPending = false;
    device = openedDevice;
    *reason = openReason;
    return true;
}

// Joins SDL's audio thread: waits as long as a write of that thread is blocked, which is why only
// the keeping thread calls it.
void CloseDevice()
{
    paused.store(true, std::memory_order_release);
    if (device != 0) {
        Sdl().CloseAudioDevice(device);
        device = 0;
    }
}

// Pauses the output while the fill would write silence, resumes it when there is sound to play.
void FollowWanted(bool wake)
{
    const bool play = wake || output.wanted();
    if (play == !paused.load(std::memory_order_relaxed)) {
        return;
    }
    Sdl().PauseAudioDevice(device, play ? 0 : 1);
    paused.store(!play, std::memory_order_release);
}

// Keeping thread's: the "sound off" line was printed and no "on again" since; the output opened
// again and not yet played kTrialTime; when the next open may start.
bool reportedOff = false;
bool onTrial = false;
Clock::time_point trialStart{};
Clock::time_point nextTry{};

void ReportOff(const char* reason)
{
    if (!reportedOff) {
        std::fprintf(stderr, "vektrel: sound off: %s\n", reason);
        reportedOff = true;
    }
}

void ReportLateOpen()
{
    ReportOff("the audio output did not open within half a second");
}

// With no device: starts an open when one is due, reports one that takes too long, takes one that
// came in, the output then on trial.
void WatchOpening(Clock::time_point now, bool wake)
{
    if (!openPending) {
        if (now >= nextTry) {
            BeginOpen();
        }
        return;
    }
    std::string reason;
    if (!TakeOpen(now, &reason)) {
        if (now - openStarted >= kOpenWait) {
            ReportLateOpen();
        }
        return;
    }
    if (device == 0) {
        nextTry = now + kRetryPeriod;
        return;
    }
    onTrial = true;
    trialStart = now;
    FollowWanted(wake);
}

// With a device: notices it failing (closed, and tried again later), ends its trial, follows what is
// wanted.
void WatchDevice(Clock::time_point now, bool wake)
{
    // A write that failed or a device unplugged leaves the device stopped for good; SDL's own
    // thread then runs on without a device.
    if (Sdl().GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED) {
        ReportOff("the audio output failed or was removed");
        onTrial = false;
        CloseDevice();
        nextTry = now + kRetryPeriod;
        return;
    }
    if (onTrial && now - trialStart >= kTrialTime) {
        onTrial = false;
        if (reportedOff) {
            std::fprintf(stderr, "vektrel: sound on again\n");
            reportedOff = false;
        }
    }
    FollowWanted(wake);
}

}  // namespace

bool OpenAudioOutput(const AudioOutput& wantedOutput)
{
    output = wantedOutput;
    // An output that is a pipe (the disk driver's file) whose reader has gone would raise SIGPIPE on
    // SDL's audio thread and end the game. Blocked on this thread, and so on the audio threads SDL
    // starts from it (the opening thread's among them), the write fails instead and the output is
    // reported as failed.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    std::string reason;
    bool opened = LoadSdlLibrary(&reason) && StartAudio(&reason);
    if (opened) {
        BeginOpen();
        if (!TakeOpen(openStarted + kOpenWait, &reason)) {
            ReportLateOpen();
            return true;  // kept: the open may still come, and is tried again if it fails
        }
        opened = device != 0;
    }
    if (!opened) {
        std::fprintf(stderr, "vektrel: sound off: %s\n", reason.c_str());
        // No output, no audio: quitting waits for SDL's device-watching thread here, on this
        // thread, and none of SDL's audio threads is left running for nothing.
        if (audioStarted) {
            Sdl().QuitSubSystem(SDL_INIT_AUDIO);
            audioStarted = false;
        }
    }
    return opened;
}

void KeepAudioOutput()
{
    while (audioStarted && !stopAsked.load(std::memory_order_acquire)) {
        Clock::time_point until = Clock::now() + kWatchPeriod;
        if (openPending && !reportedOff) {
            until = std::min(until, openStarted + kOpenWait);
        }
        (void)wakeUp.try_acquire_until(until);
        const bool wake = woken.exchange(false, std::memory_order_acq_rel);
        if (stopAsked.load(std::memory_order_acquire)) {
            break;
        }
        const Clock::time_point now = Clock::now();
        if (device == 0) {
            WatchOpening(now, wake);
        } else {
            WatchDevice(now, wake);
        }
    }
    // An open still under way owns SDL's audio until it returns, which it may never do: both are left
    // to the end of the process.
    if (!openPending) {
        CloseDevice();
        if (audioStarted) {
            Sdl().QuitSubSystem(SDL_INIT_AUDIO);
            audioStarted = false;
        }
    }
}

void WakeAudioOutput()
{
    if (paused.load(std::memory_order_acquire) && !woken.exchange(true, std::memory_order_acq_rel)) {
        wakeUp.release();
    }
}

bool AudioOutputPaused()
{
    return paused.load(std::memory_order_acquire);
}

void StopAudioOutput()
{
    stopAsked.store(true, std::memory_order_release);
    wakeUp.release();
}
