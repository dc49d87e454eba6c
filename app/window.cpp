// Window-level callbacks. Owns the full-screen flag and the saved window size; writes windowWidth and
// windowHeight (on reshape only).
#include "app/window.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdlib>

#include "app/globals.h"
#include "app/screen_state.h"
#include "audio/device.h"
#include "screens/play.h"

namespace {

constexpr unsigned char kEscape = 27;

int fullScreen = 1;       // the entry point switches to full screen before the main loop
int savedWidth = 640;     // window size to restore when leaving full screen
int savedHeight = 480;

}  // namespace

void GlutReshape(int width, int height)
{
    // A window shrunk to nothing still gets a finite projection: its size counts as at least 1 x 1.
    windowWidth = std::max(width, 1);
    windowHeight = std::max(height, 1);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = static_cast<double>(windowWidth) / static_cast<double>(windowHeight);
    gluPerspective(fieldOfView, aspect, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);  // everything the screens draw works on the model-view matrix
}

void GlutKeyboard(unsigned char key, int, int)
{
    switch (key) {
    case kEscape:
    case 'Q':
    case 'q':
        SetScreen(nullptr);  // the play screen prints its frame rate as it leaves
        std::exit(0);
    case 'P':
    case 'p':
        MinimiseWindow();  // pauses the screen at once; the window manager may or may not minimise
        return;
    case 'M':
    case 'm':
        ToggleMute();  // at any time, and without bringing a minimised game back
        return;
    default:
        break;
    }
    // Any other key after P, in a window no window manager took away, brings the player back.
    if (WakeFromMinimise()) {
        return;
    }
    if (key == ' ') {
        TogglePlayPause();
    }
}

void GlutSpecial(int key, int, int)
{
    if (WakeFromMinimise()) {
        return;  // a key after P in a window that never went away: only the way back
    }
    if (key == GLUT_KEY_F1 || key == GLUT_KEY_F4) {
        ToggleFullScreen();
    }
}

void ToggleFullScreen()
{
    if (fullScreen != 0) {
        glutReshapeWindow(savedWidth, savedHeight);
        fullScreen = 0;
    } else {
        savedWidth = windowWidth;
        savedHeight = windowHeight;
        glutFullScreen();
        fullScreen = 1;
    }
}

void SetInitialWindowMode(bool windowed)
{
    if (windowed) {
        fullScreen = 0;
    } else {
        glutFullScreen();
        fullScreen = 1;
    }
}

int FullScreen()
{
    return fullScreen;
}
