// The game's window as a window manager and a task bar see it: its class, process and icon, and its
// place on the screen where no window manager puts it there itself. Works on GLUT's own connection
// and window (the GL context must be current); keeps no state beyond the icon's words.
#pragma once

// Sets WM_CLASS ("vektrel", "Vektrel", as the desktop entry's StartupWMClass names it),
// _NET_WM_PID with WM_CLIENT_MACHINE, and _NET_WM_ICON from the icon built into the game. Call
// once, right after the window is made.
void SetWindowIdentity();

// Whether a window manager runs on the game's screen (one client has taken the root's substructure
// redirection), and whether it is one that puts a window full screen on request (_NET_WM_STATE).
bool WindowManagerRuns();
bool WindowManagerDoesFullScreen();

// A rectangle in the root window's pixels.
struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The size of the game's screen.
WindowRect ScreenRect();

// Where the window's drawing area is on the screen now, and how far its frame (title bar, borders;
// none without a window manager) reaches out from it on the left and at the top.
struct WindowPlace {
    WindowRect area;
    int frameLeft = 0;
    int frameTop = 0;
};
WindowPlace GameWindowPlace();

// Moves and sizes the drawing area, first asking that the position be read as the drawing area's
// own (static gravity), so that the frame a window manager draws follows it. For a window manager
// that does not put windows full screen itself; one that does keeps its own idea of the place.
void MoveResizeGameWindow(const WindowRect& area);
