// Input from outside GLUT's callbacks, the gamepad and the Pause key, handed to the current screen
// through the screen machine's slots. Owns the last aim the gamepad gave; only PollInput and
// DiscardInput write it.
#pragma once

// Starts the Pause key watch; called once the window exists, its context current. The gamepad
// starts with SDL, on the start-up thread, and reads as absent until it is up.
void StartInput();

// Reads the gamepad and the Pause key and acts on them: a changed stick or d-pad aim reaches the
// current screen's point slot as fractions of the window, a south-button press its press slot, and
// Start or Pause its command slot as a pause toggle, and Back its command slot as PadBack (which may
// end the game). Called from the shell's loop: every idle tick, and every timer tick while the
// current screen wants no frames or while P's pause waits. True when a button was pressed (south,
// Start, Back or Pause), whether or not a screen took it.
bool PollInput();

// An arrow key went down (or up): on a screen that aims (play), the arrows held aim as the
// gamepad's d-pad does, to the edges and corners and back to the middle when let go; on any other,
// each press is a move of the screen's choice (its Up, Down, Left or Right command). key is GLUT's
// special-key code; other keys are not looked at.
void ArrowKey(int key, bool down);

// Reads the gamepad and the Pause key and drops what they hold: the presses made while the window
// was hidden, when nothing read them, must not act on the screen shown again. The pad's aim goes
// to the screen at the next poll if the stick is held off its centre.
void DiscardInput();

// Where a gamepad direction (-1 .. 1 each way, y up) aims, as fractions of the window (x 0 at the
// left edge to 1 at the right, y 0 at the bottom to 1 at the top): the centre at rest, the edges at
// full travel, whatever the window's size.
struct PadAim {
    float x;
    float y;
};
PadAim GamepadAim(float x, float y);
