// Window-level input and size: reshape, keyboard and special keys, whatever the screen.
// The full-screen flag is written only by ToggleFullScreen (and once at start-up); the saved window
// size only by GlutReshape, while the window is settled as a window (and at start-up, from
// -geometry); the saved place as full screen is entered from a window (and at start-up).
#pragma once

// GLUT reshape callback: records the drawing area's size and sets the projection for it.
// A zero width or height is recorded as 1, so no reader of the size ever divides by zero.
void GlutReshape(int width, int height);

// GLUT keyboard callback: Esc is the current screen's Back (the title, play and the game-over
// screen quit, a replay returns to the title); Q and q quit; P and p minimise (and pause at once);
// M, N, - and + set the sound; Space is the pause command and Enter the choose command; any other
// key is the current screen's. After P, in a window that never went away, a key other than Esc, Q,
// P and the sound's only brings the player back.
void GlutKeyboard(unsigned char key, int x, int y);

// GLUT key-release callback: tells the space bar's own releases from those of its repeats.
void GlutKeyboardUp(unsigned char key, int x, int y);

// GLUT special-key callback: F1 and F4 toggle full screen; the arrow keys aim in play as the
// gamepad's d-pad does and are the up, down, left and right commands of every other screen (after
// P, as any key, they first bring the player back).
void GlutSpecial(int key, int x, int y);

// GLUT special-key release callback: an arrow let go (the aim back to the middle in play).
void GlutSpecialUp(int key, int x, int y);

// Asks for the other mode: full screen to a window of the saved size, or back to full screen. The
// window lands in the mode the last call asked for, however quickly the calls follow each other.
void ToggleFullScreen();

// Called once by the entry point after the window exists: full screen, or the window it was
// created with (640 x 480, or -geometry's size) when windowed is set. Where no window manager
// places windows, a window with no place of its own is centred on the screen. Full screen is the
// window manager's where it does full screen on request; elsewhere the game moves and sizes the
// window over the screen itself, and back to its place afterwards.
void SetInitialWindowMode(bool windowed);

// 1 while the window is (or has last been asked to be) full screen; the game starts full screen.
int FullScreen();
