// The world events' handler, installed by whoever runs the world.
#include "world/world_events.h"

namespace {
WorldEventHandler handler = nullptr;
}

void SetWorldEventHandler(WorldEventHandler newHandler)
{
    handler = newHandler;
}

WorldEventHandler InstalledWorldEventHandler()
{
    return handler;
}

void ReportWorldEvent(WorldEventKind kind, float x, float y)
{
    if (handler != nullptr) {
        handler(WorldEvent{kind, x, y});
    }
}
