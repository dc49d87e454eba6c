// Starting a World from nothing; writes only the World it is given.
#include "world/start.h"

void StartWorld(World& world, const WorldStart& start)
{
    world = World{};
    world.view = ViewSize{start.windowWidth, start.windowHeight};
    world.events = start.events;
    world.random.state = start.seed;
    world.demo = start.demo ? 1 : 0;
    StartGame(world, start.level);  // the first draws of the seeded generator: the rows of the new game
}
