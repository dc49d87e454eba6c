// The Pause key and minimising over Xlib, beside GLUT's own connection.
#include "platform/x_window.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

Display* watcher = nullptr;  // our own connection, open while the game's window is watched
Window gameWindow = 0;       // the window it watches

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
    XSelectInput(watcher, gameWindow, KeyPressMask);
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
        if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_Pause) {
            presses += 1;
        }
    }
    return presses;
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
