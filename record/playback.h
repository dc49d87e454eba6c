// Starting a scripted game and feeding the World a script's inputs: the one way the replay tool,
// the check of a recording and the replay screen drive the World from a script. Writes the World,
// the generator and the window size the laser reads.
#pragma once

#include <cstdint>

#include "record/script.h"

struct GameStart {
    std::uint32_t generator = 1;  // the generator's state just before StartGame
    std::int32_t level = 1;
    std::int32_t windowWidth = 640;
    std::int32_t windowHeight = 480;
    bool demo = false;
};

// The start a script's header asks for: each field it gives replaces the default's.
GameStart StartFromScript(const RecordingFacts& facts, GameStart defaults);

// Starts the World from nothing as StartWorld does, keeping the handlers installed now. A player's
// game starts this way too, so that its recording plays the same anywhere.
void StartScriptedGame(const GameStart& start);

// Hands the World one input that is not a step: an aim, a press of fire or a window size (a check
// changes nothing).
void ApplyScriptInput(const ScriptCommand& command);
