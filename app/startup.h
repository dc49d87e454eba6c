// The start-up steps that need a window, and the thread that starts SDL beside them.
#pragma once

#include "app/options.h"

// Sets the fixed GL state, compiles the models, seeds the game's generator from the calendar clock,
// sets the sound's switches (--mute, --no-music, --volume) and hands the sound the world's events,
// watches the Pause key, reads the score table (saying once when nothing can be kept), connects
// the screens to GLUT and starts them (the title first, the game-over screen on a lost game). Asks for vertical sync as the frame pacing planned it. The
// effects' synthesis, SDL, the sound output and the gamepad start on a thread of their own once the
// first frame is on the screen (or a second after this, if none is drawn by then), so the first
// frame does not share the processor with them; until they are up, sounds are dropped and the
// gamepad reads as absent. That thread then keeps the sound output until the exit, which waits for
// it to close the output 0.75 s at most. Call once, from the game's thread.
// The options are handed on to the modules that use them.
// givenOptions: the names of the options the command line gave, which the options screen marks.
void InitializeGame(const GameOptions& options, const std::vector<std::string>& givenOptions = {});

// Whether SDL's thread has been started (it is never started twice).
bool SdlStartupBegun();

// Starts SDL's thread if the first frame has not yet, and waits until it has opened the sound output
// (or given up on it) and started the gamepad: after it the gamepad polls. From the game's thread; tests call it before
// they touch SDL themselves.
void WaitForSdlStartup();
