// The game-over request's handler, installed by whoever runs the world.
#include "world/game_over_request.h"

namespace {
GameOverHandler handler = nullptr;
}

void SetGameOverHandler(GameOverHandler newHandler)
{
    handler = newHandler;
}

GameOverHandler InstalledGameOverHandler()
{
    return handler;
}

void RequestGameOver()
{
    if (handler != nullptr) {
        handler();
    }
}
