// The start-up steps that need a window.
#pragma once

#include "app/options.h"

// Sets the fixed GL state, compiles the models, seeds the game's generator from the calendar clock,
// connects the world's game-over request to the game-over screen, starts the sound (muted with
// --mute) and hands it the world's events, and enters the title screen.
// The options are handed on to the modules that use them.
void InitializeGame(const GameOptions& options);
