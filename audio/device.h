// The sound device: SDL's audio subsystem alone, its audio thread, and the mute switch.
// Written from the game's thread (mute, events) and, once, from the thread that opens it; the
// audio thread only mixes.
#pragma once

#include "world/world_events.h"

// Sets the mute switch (--mute sets it before the game starts). From the game's thread.
void SetMuted(bool muted);

// Loads SDL, opens the device and starts its audio thread. Without the SDL library, a device, an
// audio server or a working SDL audio, prints one line "vektrel: sound off: <reason>" on standard
// error and the game runs silent. Call once, from one thread: the game starts it on a thread of
// its own so that the window does not wait for it. Until it has opened the device, sounds asked
// for are dropped.
void OpenSound();

// Closes the device and shuts SDL's audio, where they were started. At exit, from the game's
// thread, once OpenSound has returned.
void StopSound();

// M: the sound off if it was on, on if it was off. Works with no device too (then nothing is heard).
void ToggleMute();

// The world events' handler: hands the event's sound to the audio thread, unless the sound is off.
void PlayEventSound(const WorldEvent& event);
