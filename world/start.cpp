// Starting a World from nothing; writes the World, the window size, the generator and the handlers.
#include "world/start.h"

#include "weapons/random.h"
#include "world/view.h"
#include "world/world.h"

void StartWorld(const WorldStart& start)
{
    world = World{};
    windowWidth = start.windowWidth;
    windowHeight = start.windowHeight;
    SetGameOverHandler(start.gameOver);
    SetWorldEventHandler(start.events);
    SeedRandom(start.seed);
    world.demo = start.demo ? 1 : 0;
    StartGame(start.level);  // the first draws of the seeded generator: the rows of the new game
}
