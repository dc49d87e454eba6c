// The one way to start a World from nothing: for the replay tool, a recording's check, the tests and
// the benchmarks, which have no window and no screens. The game's own screens start their games with
// StartGame or through a script's start.
#pragma once

#include <cstdint>

#include "world/world.h"

struct WorldStart {
    std::uint32_t seed = 1;           // the World's generator is seeded with it before the first row
    std::int32_t level = 1;           // 1 or more
    bool demo = false;                // the attract demo: a lost game starts again, no HUD is drawn
    std::int32_t windowWidth = 640;   // pixels the laser's ray reads as the window
    std::int32_t windowHeight = 480;
    WorldEventHandler events = nullptr;    // told what happens in the World, a player's game's end among it;
                                           // nullptr for no one
};

// Clears the World to a new one, sets its view size, handler and generator from the start and
// starts a game at the level: the World and its draws are then exactly those of any other World
// started the same, in this process or another.
void StartWorld(World& world, const WorldStart& start);
