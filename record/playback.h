// Starting a scripted game and feeding a World a script's inputs: the one way the replay tool, the
// check of a recording and the replay screen drive a World from a script. Writes only the World it
// is given.
#pragma once

#include <cstdint>

#include "record/script.h"
#include "world/world.h"

struct GameStart {
    std::uint32_t generator = 1;  // the generator's state just before StartGame
    std::int32_t level = 1;
    std::int32_t windowWidth = 640;
    std::int32_t windowHeight = 480;
    bool demo = false;
};

// The start a script's header asks for: each field it gives replaces the default's.
GameStart StartFromScript(const RecordingFacts& facts, GameStart defaults);

// Starts the World from nothing as StartWorld does, keeping the event handler it has. A player's game
// starts this way too, so that its recording plays the same anywhere.
void StartScriptedGame(World& world, const GameStart& start);

// Hands the World one input that is not a step: an aim, a press of fire or a window size (a check
// changes nothing).
void ApplyScriptInput(World& world, const ScriptCommand& command);
