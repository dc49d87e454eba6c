// The Pause key and minimising over Xlib, beside GLUT's own connection.
#include "platform/x_window.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

Display* watcher = nullptr;  // our own connection, open while the game's window is watched
Window gameWindow = 0;       // the window it watches
bool pauseKeyHeld = false;   // the Pause key went down and has not come up since

}  // namespace

void WatchGameWindow()
{
    Display* glutDisplay = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (watcher != nullptr || glutDisplay == nullptr || drawable == 0) {
        return;
    }
    // The display GLUT opened, by the name it was opened with.
    watcher = XOpenDisplay(DisplayString(glutDisplay));
    if (watcher == nullptr) {
        return;
    }
    gameWindow = static_cast<Window>(drawable);
    // With detectable repeat the server sends a held key's repeats as presses alone, with no release
    // between them, so a press while the key is held is a repeat. Losing the focus loses the
    // release too, so it ends the hold.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(watcher, True, &detectable);
    XSelectInput(watcher, gameWindow, KeyPressMask | KeyReleaseMask | FocusChangeMask);
    XFlush(watcher);
}

int TakePauseKeyPresses()
{
    if (watcher == nullptr) {
        return 0;
    }
    int presses = 0;
    while (XPending(watcher) > 0) {
        XEvent event;
        XNextEvent(watcher, &event);
        if (event.type == FocusOut) {
            pauseKeyHeld = false;
        }
        if ((event.type != KeyPress && event.type != KeyRelease) || XLookupKeysym(&event.xkey, 0) != XK_Pause) {
            continue;
        }
        if (event.type == KeyRelease) {
            pauseKeyHeld = false;
        } else if (!pauseKeyHeld) {
            pauseKeyHeld = true;
            presses += 1;
        }
    }
    return presses;
}

bool SpaceBarIsDown()
{
    if (watcher == nullptr) {
        return false;
    }
    const KeyCode code = XKeysymToKeycode(watcher, XK_space);
    char keys[32] = {};
    XQueryKeymap(watcher, keys);
    return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
}

void MinimiseGameWindow()
{
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == 0) {
        glutIconifyWindow();
        return;
    }
    // The same request glutIconifyWindow makes, on GLUT's own connection; GLUT itself only learns of
    // the window going away from the server's report, and so keeps drawing a window that stays up.
    XIconifyWindow(display, static_cast<Window>(drawable), DefaultScreen(display));
    XFlush(display);
}
