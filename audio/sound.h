// The game's sound, headless: what the game's thread asks for (events, mute, music, volume, whether
// play runs) and the two handlers an output runs (the fill on its audio thread, the question whether
// there is anything to hear). Written from the game's thread through atomics; the fill reads them.
#pragma once

#include <cstdint>

#include "world/world_events.h"

constexpr int kSoundChannels = 2;  // the fill writes interleaved stereo at kSampleRate

// Synthesizes the effects; once, before the output opens, on the thread that will open it.
void PrepareSound();

// The clock that dates each sound asked for and tells the fill how long it waited, in seconds;
// nullptr for the steady clock (the default). A test steps its own clock instead of waiting.
void SetSoundClock(double (*now)());

// The output opened (true) or is gone for good (false): sounds are handed over only while it is open.
void SetSoundOutputOpen(bool open);

// The output's wake, called when a sound or the music is asked for; nullptr for none.
void SetSoundWakeHandler(void (*wake)());

// The output's fill: starts the sounds asked for, then mixes frames stereo frames. Audio thread only.
void FillSound(std::int16_t* out, int frames);

// Whether the fill would write anything but silence now: a sound waits or plays, or the music plays.
// From any thread.
bool SoundWanted();

// The switches, from the game's thread. Each toggle returns the state it set.
void SetMuted(bool muted);      // --mute before the game starts; M after
bool ToggleMute();              // true: now muted
void SetMusicOn(bool on);       // --no-music
bool ToggleMusic();             // true: now on
constexpr int kVolumeStep = 10;  // percent per press of the volume keys
void SetVolume(int percent);    // --volume; clamped to 0..100
int ChangeVolume(int change);   // returns the new percent
bool Muted();
bool MusicOn();
int Volume();                   // percent

// Whether play runs (a player's game, not paused, the window showing): the music plays only then.
// Takes the tempo and the key from the World. From the play screen as play starts, pauses, resumes
// and ends.
void SetPlayRunning(bool running);

// The world events' handler: hands the event's sound to the audio thread, unless the sound is off.
// A level-up also moves the music to the new tempo and key.
void PlayEventSound(const WorldEvent& event);
