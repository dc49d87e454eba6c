// The world events, passed to the handler the World was given.
#include "world/world_events.h"

#include "world/world.h"

void ReportWorldEvent(const World& world, WorldEventKind kind, float x, float y)
{
    if (world.events != nullptr) {
        world.events(WorldEvent{kind, x, y});
    }
}
