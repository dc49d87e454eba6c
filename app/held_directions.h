// Directions held down, on the keyboard's arrows or the gamepad, and what they do on a screen that
// does not aim: a move of its choice each time a direction is pushed. Owns the arrows held and the
// last direction each device gave; written only by the functions below, from the shell's thread.
#pragma once

#include "screens/screen.h"

// An arrow key (GLUT's special-key code) went down or up. True for the four arrows.
bool ArrowKeyDown(int key);
bool ArrowKeyUp(int key);

// Every arrow let go (the window lost the keyboard, or was hidden).
void ReleaseArrowKeys();

// The arrows held as the gamepad's d-pad: x -1 (left) .. 1 (right), y -1 (down) .. 1 (up); 0 on an
// axis with neither or both of its arrows held.
struct HeldDirection {
    float x;
    float y;
};
HeldDirection ArrowKeysDirection();

// The moves a direction gives a screen that does not aim, when it changes from before to now: a
// push past half-way along an axis is one move that way, held or let go it is none.
struct DirectionMoves {
    int count;
    ScreenCommand moves[2];
};
DirectionMoves MovesBetween(HeldDirection before, HeldDirection now);
