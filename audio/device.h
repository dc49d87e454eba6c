// The sound device: SDL's audio subsystem alone, its audio thread, and the mute switch.
// Written from the game's thread (start, mute, events); the audio thread only mixes.
#pragma once

#include "world/world_events.h"

// Opens the device and starts its audio thread; muted starts with the sound off. Without a device,
// an audio server or a working SDL audio, prints one line "vektrel: sound off: <reason>" on standard
// error and the game runs silent. Closes the device at exit. Call once, from the game's thread.
void StartSound(bool muted);

// M: the sound off if it was on, on if it was off. Works with no device too (then nothing is heard).
void ToggleMute();

bool SoundMuted();

// The world events' handler: hands the event's sound to the audio thread, unless the sound is off.
void PlayEventSound(const WorldEvent& event);
