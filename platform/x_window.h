// The game's window seen through Xlib: the Pause key, which GLUT delivers to no callback, and the
// request to minimise. Owns a second connection to the X server; only WatchGameWindow opens it.
#pragma once

// Watches the current GLUT window (its GL context must be current) for Pause key presses through a
// connection of our own: X lets any number of clients take a window's key presses. Without that
// connection (it cannot be opened) the Pause key does nothing. Safe to call again.
void WatchGameWindow();

// Pause key presses on the game's window since the previous call; reads every event queued for the
// watching connection, so nothing piles up. A key held down counts once, not at each of the
// keyboard's repeats.
int TakePauseKeyPresses();

// Whether the space bar is down on the keyboard at this moment, as the X server sees it; false
// without the watching connection.
bool SpaceBarIsDown();

// Asks the window manager to minimise the current GLUT window, as glutIconifyWindow does, but leaves
// GLUT believing the window is shown: where no window manager acts on the request the window stays
// up, and GLUT must go on drawing it once the game comes back.
void MinimiseGameWindow();
