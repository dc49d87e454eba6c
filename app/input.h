// Input from outside GLUT's callbacks, the gamepad and the Pause key, handed to the current screen
// as GLUT hands it the mouse. Owns the last aim the gamepad gave; only PollInput writes it.
#pragma once

// Starts the Pause key watch; called once the window exists, its context current. The gamepad
// starts with SDL, on the start-up thread, and reads as absent until it is up.
void StartInput();

// Reads the gamepad and the Pause key and acts on them: a changed stick or d-pad aim reaches the
// current screen's motion callback as window pixels, a south-button press its mouse callback as a
// left-button press there, and Start or Pause toggles the play screen's pause. Called from the
// shell's loop: every idle tick, and every timer tick while the idle is held or while P's pause
// waits. True when a button was pressed (south, Start or Pause), whether or not a screen took it.
bool PollInput();

// Reads the gamepad and the Pause key and drops what they hold: the presses made while the window
// was hidden, when nothing read them, must not act on the screen shown again. The pad's aim goes
// to the screen at the next poll if the stick is held off its centre.
void DiscardInput();

// Where a gamepad direction (-1 .. 1 each way, y up) aims in a window of the given size, in the
// window pixels GLUT gives the motion callback: the centre at rest, the edges at full travel.
void GamepadAimPixels(float x, float y, int width, int height, int& pixelX, int& pixelY);
