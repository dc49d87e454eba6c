// The shell's side of the screen machine. Owns the chains of timer ticks that read the input while
// no idle runs, and the wait after P; GLUT's callbacks are installed here and nowhere else.
#include "app/shell_screen.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>

#include "app/frame_pacing.h"
#include "app/input.h"
#include "platform/monotonic_clock.h"
#include "platform/x_window.h"
#include "screens/screen.h"

namespace {

// Milliseconds between two reads of the input while the idle is held: Start or Pause resumes
// within a frame or two of a 60 Hz display, and the game wakes 25 times a second for it.
constexpr unsigned int kHeldPollMs = 40;

int heldChain = 0;  // names the live chain of held-input timer ticks; the older ones end
// P put a screen aside that was showing, and no report has come yet of the window going away: where
// no window manager minimises it, the next key or press brings that screen back.
bool awaitingHide = false;
int waitChain = 0;  // names the live chain of timer ticks that read the gamepad during that wait

// After the main loop has returned (the window closed) GLUT is shut down and has no window to
// register callbacks with; leaving the screen must still work then.
bool GlutHasWindow()
{
    return glutGet(GLUT_INIT_STATE) != 0 && glutGetWindow() != 0;
}

// Every way out of the game ends here, the current screen already left.
void QuitGame()
{
    std::exit(0);
}

// A wait shorter than this is slept through at once: GLUT's timers count whole milliseconds.
constexpr std::int64_t kShortestTimerWait = 2000000;  // nanoseconds
constexpr std::int64_t kNanosPerMilli = 1000000;

int paceChain = 0;  // names the live pacing timer; an older one that fires does nothing
void (*nextFrameAction)() = nullptr;  // run once, after the next frame is swapped

void ShellIdle();

// The pacing timer's tick: the frame that waited is now due, unless the screen has changed or
// asks for no frames since.
void FrameDueTick(int chain)
{
    if (chain == paceChain && CurrentScreen() != nullptr && !ScreenWantsNoFrames() && GlutHasWindow()) {
        glutIdleFunc(ShellIdle);
    }
}

// Whether the current screen's next frame may start now. When it may not, GLUT's idle stops and a
// timer brings it back at the frame's deadline: GLUT meanwhile waits on the X connection, so a key
// or a press is handled at once, not after the wait.
bool FrameDue()
{
    const FrameKind kind = CurrentScreen()->pace == ScreenPace::FrameCap ? FrameKind::Play : FrameKind::Menu;
    std::int64_t wait = FrameWait(MonotonicNanoseconds(), kind);
    if (wait > 0 && wait < kShortestTimerWait) {
        SleepNanoseconds(wait);
        wait = FrameWait(MonotonicNanoseconds(), kind);
    }
    if (wait <= 0) {
        return true;
    }
    paceChain += 1;
    glutIdleFunc(nullptr);
    glutTimerFunc(static_cast<unsigned int>(wait / kNanosPerMilli), FrameDueTick, paceChain);
    return false;
}

// GLUT's display callback while a screen is current: the screen's frame, then what the shell
// learns from its swap.
void ShellDisplay()
{
    if (CurrentScreen() == nullptr) {
        return;
    }
    CurrentScreen()->display();
    FrameShown(MonotonicNanoseconds());
    if (nextFrameAction != nullptr) {
        void (*action)() = nextFrameAction;
        nextFrameAction = nullptr;
        action();
    }
}

// GLUT's idle callback while a screen is current: that screen's tick, with the shell's own work
// for every tick around it.
void ShellIdle()
{
    // At the frame's deadline, so that the step below and the frame drawn after it show the input
    // and the time of this moment.
    if (!FrameDue()) {
        return;
    }
    PollInput();  // may start a game or pause one; the screen current afterwards ticks
    if (CurrentScreen() != nullptr) {
        CurrentScreen()->idle();
    }
}

// GLUT's timer tick while the current screen wants no frames: the input that can resume is still read.
void HeldTick(int chain)
{
    if (!ScreenWantsNoFrames() || chain != heldChain) {
        return;  // resumed, or the screen switched, since this tick was set
    }
    PollInput();
    if (ScreenWantsNoFrames() && chain == heldChain) {
        glutTimerFunc(kHeldPollMs, HeldTick, chain);
    }
}

void InstallCallbacks(const Screen* screen)
{
    heldChain += 1;  // a switch ends the held chain of the screen before
    if (!GlutHasWindow()) {
        return;
    }
    if (screen != nullptr) {
        glutDisplayFunc(ShellDisplay);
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

// The current screen stops asking for frames (GLUT then sleeps until an event or the timer), or
// asks again.
void SetFramesWanted(bool wanted)
{
    heldChain += 1;
    if (!GlutHasWindow()) {
        return;
    }
    if (!wanted) {
        glutIdleFunc(nullptr);
        glutTimerFunc(kHeldPollMs, HeldTick, heldChain);
    } else {
        glutIdleFunc(ShellIdle);
    }
}

// GLUT's timer tick while P's pause waits: a gamepad button, as a key or a press, brings the player back.
void WaitTick(int chain)
{
    if (!awaitingHide || chain != waitChain) {
        return;
    }
    if (PollInput()) {
        WakeFromMinimise();
    } else {
        glutTimerFunc(kHeldPollMs, WaitTick, chain);
    }
}

// The window's report of going away ends the wait after P: from then on only a show brings the
// screen back.
void EndWaitForHide()
{
    if (!awaitingHide) {
        return;
    }
    awaitingHide = false;
    if (CurrentScreen() == nullptr && GlutHasWindow()) {
        glutMouseFunc(nullptr);
    }
}

// The mouse callback while P's pause waits: a press means the window never went away.
void WakeMouse(int, int state, int, int)
{
    if (state == GLUT_DOWN) {
        WakeFromMinimise();
    }
}

}  // namespace

void ConnectScreensToGlut()
{
    SetScreenHooks(ScreenHooks{InstallCallbacks, SetFramesWanted, QuitGame});
}

void GlutVisible(int state)
{
    switch (state) {
    case GLUT_NOT_VISIBLE:
        // A hide can be reported twice in a row (covered, then unmapped): the second report finds
        // no screen current and must not forget the one the first report put aside.
        EndWaitForHide();
        StashScreenForHide();
        break;
    case GLUT_VISIBLE:
        if (awaitingHide) {
            // The window has not gone away yet (a window manager reports a show as it starts to
            // minimise): only the hide, or a key or a press, ends the wait.
            break;
        }
        // A show is also reported after every full-screen toggle, while a screen is current:
        // restoring then would throw the player back to a stale screen.
        if (CurrentScreen() == nullptr && HiddenScreen() != nullptr) {
            DiscardInput();
            RestoreHiddenScreen();
        }
        break;
    default:
        // No report of freeglut's has another value; the process ends at once.
        std::printf("Should not get to default case in GlutVisible()\n");
        std::exit(0);
    }
}

void AfterNextFrame(void (*action)())
{
    nextFrameAction = action;
}

void MinimiseWindow()
{
    if (CurrentScreen() != nullptr) {
        StashScreenForHide();  // at once: nothing runs on unseen, whatever the window manager does
        awaitingHide = true;
        waitChain += 1;
        if (GlutHasWindow()) {
            glutMouseFunc(WakeMouse);
            glutTimerFunc(kHeldPollMs, WaitTick, waitChain);
        }
    }
    MinimiseGameWindow();
}

bool WakeFromMinimise()
{
    if (!awaitingHide) {
        return false;
    }
    EndWaitForHide();
    RestoreHiddenScreen();
    if (GlutHasWindow()) {
        glutPostRedisplay();  // the picture drawn again, a paused one included
    }
    return true;
}
