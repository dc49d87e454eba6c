// The screen state machine. Owns currentScreen and hiddenScreen; only SetScreen and GlutVisible write them.
#include "app/screen_state.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>

#include "app/frame_pacing.h"

namespace {

const Screen* currentScreen = nullptr;  // none until start-up enters the title screen
const Screen* hiddenScreen = nullptr;   // the screen to restore when the window shows again

// After the main loop has returned (the window closed) GLUT is shut down and has no window to
// register callbacks with; leaving the screen must still work then.
bool GlutHasWindow()
{
    return glutGet(GLUT_INIT_STATE) != 0 && glutGetWindow() != 0;
}

// GLUT's idle callback while a screen is current: that screen's tick, with the shell's own work
// for every tick around it.
void ShellIdle()
{
    currentScreen->idle();
    PaceFrame();  // with --max-fps, sleeps to the next frame's deadline
}

void InstallCallbacks(const Screen* screen)
{
    if (!GlutHasWindow()) {
        return;
    }
    if (screen != nullptr) {
        glutDisplayFunc(screen->display);
        glutIdleFunc(ShellIdle);
        glutMouseFunc(screen->mouse);
        glutMotionFunc(screen->motion);
        glutPassiveMotionFunc(screen->motion);
    } else {
        // GLUT insists on a display callback; the others go quiet.
        glutDisplayFunc(DisplayNothing);
        glutIdleFunc(nullptr);
        glutMouseFunc(nullptr);
        glutMotionFunc(nullptr);
        glutPassiveMotionFunc(nullptr);
    }
}

}  // namespace

void SetScreen(const Screen* screen)
{
    if (screen == currentScreen) {
        return;
    }
    if (currentScreen != nullptr) {
        currentScreen->leave();  // currentScreen still names the old screen while it leaves
    }
    currentScreen = screen;
    InstallCallbacks(screen);
    if (screen != nullptr) {
        screen->enter();
    }
}

void GlutVisible(int state)
{
    switch (state) {
    case GLUT_NOT_VISIBLE:
        // A hide can be reported twice in a row (covered, then unmapped): the second report finds
        // no screen current and must not forget the one the first report paused.
        if (currentScreen != nullptr) {
            hiddenScreen = currentScreen;
        }
        SetScreen(nullptr);
        break;
    case GLUT_VISIBLE:
        // A show is also reported after every full-screen toggle, while a screen is current:
        // restoring then would throw the player back to a stale screen.
        if (currentScreen == nullptr && hiddenScreen != nullptr) {
            SetScreen(hiddenScreen);
        }
        break;
    default:
        // No report of freeglut's has another value; the process ends at once.
        std::printf("Should not get to default case in GlutVisible()\n");
        std::exit(0);
    }
}

const Screen* CurrentScreen()
{
    return currentScreen;
}

const Screen* HiddenScreen()
{
    return hiddenScreen;
}

void DisplayNothing()
{
}

void DoNothing()
{
}

void DoNothing(int, int)
{
}
