// Which sound each world event makes, how loud and from which side. Reads the World's demo flag.
#pragma once

#include "audio/sound_queue.h"
#include "world/world_events.h"

// The sound for an event, or false for none: the title screen's demo is silent.
bool SoundForEvent(const WorldEvent& event, SoundRequest* request);
