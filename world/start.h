// The one way to start a World from nothing: for the replay tool, the tests and the benchmarks,
// which have no window and no screens. The game's own screens start their games with StartGame.
#pragma once

#include <cstdint>

#include "world/game_over_request.h"
#include "world/world_events.h"

struct WorldStart {
    std::uint32_t seed = 1;           // the game's generator is seeded with it before the first row
    std::int32_t level = 1;           // 1 or more
    bool demo = false;                // the attract demo: a lost game starts again, no HUD is drawn
    std::int32_t windowWidth = 640;   // pixels the laser's ray and the view read as the window
    std::int32_t windowHeight = 480;
    GameOverHandler gameOver = nullptr;    // told when a player's game ends; nullptr for no one
    WorldEventHandler events = nullptr;    // told what happens in the World; nullptr for no one
};

// Clears the World to all zero, sets the window size and the two handlers, seeds the generator and
// starts a game at the level: the World, the generator and the draws are then exactly those of a
// fresh process that did the same.
void StartWorld(const WorldStart& start);
