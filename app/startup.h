// The start-up steps that need a window, and the thread that starts SDL beside them.
#pragma once

#include "app/options.h"

// Sets the fixed GL state, compiles the models, seeds the game's generator from the calendar clock,
// sets the mute switch (--mute) and hands the sound the world's events, watches the Pause key,
// connects the screens to GLUT and starts them (the title first, the game-over screen on a lost game).
// SDL, the sound device and the gamepad start on a thread of their own, so the first frames do
// not wait for them; until they are up, sounds are dropped and the gamepad reads as absent. At
// exit that thread is waited for (a second at most) before the sound device closes. Call once,
// from the game's thread.
// The options are handed on to the modules that use them.
void InitializeGame(const GameOptions& options);

// Waits until the thread that starts SDL has finished (at once if none was started): after it, the
// sound is on or off for good and the gamepad polls. From the game's thread; tests call it before
// they touch SDL themselves.
void WaitForSdlStartup();
