// The game's sound between the game's thread and the audio thread. Owns the switches (written by the
// game's thread, read by the fill) and the queue of sounds (pushed by the game's thread alone, popped
// by the fill alone).
#include "audio/sound.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "audio/event_sounds.h"
#include "audio/mixer.h"
#include "audio/music.h"
#include "audio/sound_queue.h"
#include "audio/subnormals.h"
#include "audio/synth.h"
#include "world/world.h"

namespace {

// After this long of exact silence, with nothing waiting and no music, there is nothing to hear.
constexpr int kIdleFrames = kSampleRate / 4;
// A sound that waited longer than this is let go: it was asked for while the output was away (failed,
// being opened again), and playing it now would be a burst of old sounds out of time with the game.
constexpr double kStaleSeconds = 0.25;

static_assert(std::atomic<float>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

std::atomic<bool> outputOpen{false};
std::atomic<bool> muted{false};
std::atomic<bool> musicOn{true};
std::atomic<bool> playRunning{false};
std::atomic<int> volume{100};            // percent
std::atomic<float> rowsPerSecond{1.0f};  // the music's tempo: the World's speed
std::atomic<int> level{1};               // the music's key: the World's level
std::atomic<int> silentFrames{kSampleRate};  // the fill's last count of silent frames
std::atomic<void (*)()> wakeHandler{nullptr};
std::atomic<double (*)()> clockHandler{nullptr};
SoundQueue queue;

void Wake()
{
    if (void (*wake)() = wakeHandler.load(std::memory_order_acquire)) {
        wake();
    }
}

bool MusicWanted()
{
    return playRunning.load(std::memory_order_acquire) && musicOn.load(std::memory_order_acquire) &&
           !muted.load(std::memory_order_acquire) && volume.load(std::memory_order_acquire) > 0;
}

double Now()
{
    if (double (*now)() = clockHandler.load(std::memory_order_acquire)) {
        return now();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void FollowWorld()
{
    rowsPerSecond.store(world.speed, std::memory_order_release);
    level.store(world.level, std::memory_order_release);
}

}  // namespace

void PrepareSound()
{
    const SubnormalsOff subnormalsOff;
    SynthesizeEffects();
}

void SetSoundClock(double (*now)())
{
    clockHandler.store(now, std::memory_order_release);
}

void SetSoundOutputOpen(bool open)
{
    outputOpen.store(open, std::memory_order_release);
}

void SetSoundWakeHandler(void (*wake)())
{
    wakeHandler.store(wake, std::memory_order_release);
}

void FillSound(std::int16_t* out, int frames)
{
    const SubnormalsOff subnormalsOff;
    SetMixerMuted(muted.load(std::memory_order_acquire));
    SetMixerVolume(static_cast<float>(volume.load(std::memory_order_acquire)) / 100.0f);
    SetMusicScene(MusicWanted(), rowsPerSecond.load(std::memory_order_acquire), level.load(std::memory_order_acquire));
    SoundRequest request;
    const double now = Now();
    while (queue.Pop(&request)) {
        if (now - request.askedAt <= kStaleSeconds) {
            StartVoice(request.effect, request.gain, request.pan);
        }
    }
    MixFrames(out, frames);
    silentFrames.store(SilentFrames(), std::memory_order_release);
}

bool SoundWanted()
{
    return !queue.Empty() || MusicWanted() || silentFrames.load(std::memory_order_acquire) < kIdleFrames;
}

void SetMuted(bool on)
{
    muted.store(on, std::memory_order_release);
    Wake();  // the fade to silence, or the music back
}

bool ToggleMute()
{
    SetMuted(!muted.load(std::memory_order_acquire));
    return muted.load(std::memory_order_acquire);
}

void SetMusicOn(bool on)
{
    musicOn.store(on, std::memory_order_release);
    Wake();
}

bool ToggleMusic()
{
    SetMusicOn(!musicOn.load(std::memory_order_acquire));
    return musicOn.load(std::memory_order_acquire);
}

void SetVolume(int percent)
{
    volume.store(std::clamp(percent, 0, 100), std::memory_order_release);
    Wake();
}

int ChangeVolume(int change)
{
    SetVolume(volume.load(std::memory_order_acquire) + change);
    return volume.load(std::memory_order_acquire);
}

void SetPlayRunning(bool running)
{
    FollowWorld();
    playRunning.store(running, std::memory_order_release);
    if (running) {
        Wake();
    }
}

void PlayEventSound(const WorldEvent& event)
{
    if (event.kind == WorldEventKind::LevelUp) {
        FollowWorld();
    }
    if (muted.load(std::memory_order_relaxed) || !outputOpen.load(std::memory_order_acquire)) {
        return;
    }
    SoundRequest request;
    if (!SoundForEvent(event, &request)) {
        return;
    }
    request.askedAt = Now();
    if (queue.Push(request)) {  // a full queue drops the sound
        Wake();
    }
}

bool Muted()
{
    return muted.load(std::memory_order_acquire);
}

bool MusicOn()
{
    return musicOn.load(std::memory_order_acquire);
}

int Volume()
{
    return volume.load(std::memory_order_acquire);
}
