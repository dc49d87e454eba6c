// The game-over request, passed to the handler the World was given.
#include "world/game_over_request.h"

#include "world/world.h"

void RequestGameOver(const World& world)
{
    if (world.gameOver != nullptr) {
        world.gameOver();
    }
}
