// Which sound each world event makes, how loud and from which side. Reads the World's demo flag and
// the ship's place.
#pragma once

#include "audio/sound_queue.h"
#include "world/world_events.h"

// The sound for an event, or false for none: the title screen's demo is silent. An event away from
// the ship (a launch, a destruction) is panned by where it is across the trench from the ship and
// falls off with its distance from the ship, by one rule for all of them.
bool SoundForEvent(const WorldEvent& event, SoundRequest* request);

// The gain of a sound at this distance from the ship, in trench units and rows alike: 1 up to two
// rows, then falling toward 0.5 (-6 dB), never under it: about 0.69 at ten rows, 0.61 at nineteen.
float DistanceGain(float distance);
