// The shell's side of the screen machine: GLUT's callbacks for the current screen, the slow input
// timer while a screen wants no frames, the visibility callback and P's minimise.
// The wait after P is written only by MinimiseWindow, WakeFromMinimise and GlutVisible.
#pragma once

// Hands the screen machine the hooks that install each screen's callbacks with GLUT and hold its
// idle while it wants no frames. Called once before the first screen is entered (start-up, the
// tests' window); calling it again changes nothing.
void ConnectScreensToGlut();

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
