// The shell's side of the screen machine: the frame (the current screen's tick, its paint, the one
// swap of the game and the next frame asked for), GLUT's input turned into the screen's slots, the
// slow input timer while a screen wants no frames, the visibility callback, P's minimise and the
// one way out of the game.
// The wait after P is written only by MinimiseWindow, WakeFromMinimise and GlutVisible.
#pragma once

// Hands the screen machine the hooks that install each screen's callbacks with GLUT and hold its
// idle while it wants no frames. Called once before the first screen is entered (start-up, the
// tests' window); calling it again changes nothing.
void ConnectScreensToGlut();

// The one way out of the game, whatever asks (Esc, Q, a screen's Back, the window's close button,
// an unexpected visibility report): the current screen is left, so that the line it prints on
// leaving is printed once, and the process ends with status 0.
[[noreturn]] void QuitGame();

// Puts the frame just painted on the screen: the game's one buffer swap (the render benchmark's too).
void PresentFrame();

// GLUT mouse-button callback while a screen is current: a press of any button is the screen's press.
void GlutMouse(int button, int state, int x, int y);

// GLUT motion and passive-motion callback while a screen is current: the pointer's place as the
// screen's point, in fractions of the window (x from the left edge, y from the bottom edge).
void GlutMotion(int x, int y);

// The action is run once, right after the next frame any screen draws is swapped (start-up's
// work that the first frame need not wait for). A later call replaces an action not yet run.
void AfterNextFrame(void (*action)());

// GLUT visibility callback: a hide puts the current screen aside, a show enters it again.
void GlutVisible(int state);

// P: asks the window manager to minimise the window, and puts the current screen aside at once as a
// hide report would, so that nothing runs on unseen whatever the window manager does.
void MinimiseWindow();

// After P, while no report has come of the window going away (no window manager minimised it), a
// key, a press or a gamepad button brings the remembered screen back and has it drawn again; true
// when it did. A report of the window going away ends the wait; one of it showing does not (window
// managers send one as they start to minimise).
bool WakeFromMinimise();
