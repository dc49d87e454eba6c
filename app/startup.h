// The start-up steps that need a window, and the thread that starts SDL beside them.
#pragma once

#include "app/options.h"

// Sets the fixed GL state, compiles the models, seeds the game's generator from the calendar clock,
// sets the mute switch (--mute) and hands the sound the world's events, watches the Pause key,
// connects the screens to GLUT and starts them (the title first, the game-over screen on a lost game).
// Asks for vertical sync as the frame pacing planned it. SDL, the sound device and the gamepad
// start on a thread of their own once the first frame is on the screen (or a second after this,
// if none is drawn by then), so the first frame does not share the processor with them; until
// they are up, sounds are dropped and the gamepad reads as absent. At exit that thread is waited
// for (a second at most) before the sound device closes. Call once, from the game's thread.
// The options are handed on to the modules that use them.
void InitializeGame(const GameOptions& options);

// Whether SDL's thread has been started (it is never started twice).
bool SdlStartupBegun();

// Starts SDL's thread if the first frame has not yet, and waits until it has finished: after it,
// the sound is on or off for good and the gamepad polls. From the game's thread; tests call it before
// they touch SDL themselves.
void WaitForSdlStartup();
