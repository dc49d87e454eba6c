// The shell's side of the screen machine. Owns the frame (tick, paint, swap, the next frame asked
// for), the chains of timer ticks that read the input while no idle runs, and the wait after P;
// GLUT's callbacks are installed here and nowhere else.
#include "app/shell_screen.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>

#include "app/frame_pacing.h"
#include "app/input.h"
#include "platform/monotonic_clock.h"
#include "platform/x_window.h"
#include "screens/screen.h"
#include "world/view.h"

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

// GLUT's display callback while a screen is current: the screen paints its frame, the shell swaps
// it and learns from the swap.
void ShellDisplay()
{
    if (CurrentScreen() == nullptr) {
        return;
    }
    CurrentScreen()->paint();
    PresentFrame();
    FrameShown(MonotonicNanoseconds());
    if (nextFrameAction != nullptr) {
        void (*action)() = nextFrameAction;
        nextFrameAction = nullptr;
        action();
    }
}

// GLUT's idle callback while a screen is current: that screen's tick, with the shell's own work
// for every tick around it, then the frame that shows it asked for.
void ShellIdle()
{
    // At the frame's deadline, so that the step below and the frame drawn after it show the input
    // and the time of this moment.
    if (!FrameDue()) {
        return;
    }
    PollInput();  // may start a game or pause one; the screen current afterwards ticks
    if (CurrentScreen() != nullptr) {
        CurrentScreen()->tick();
    }
    // Painted by whichever screen is current now: the game-over screen paints the frame after the
    // tick that ended the game.
    if (CurrentScreen() != nullptr) {
        glutPostRedisplay();
    }
}

// After a key or a command the screen is painted again: one that asks for no frames (play paused)
// shows what changed (the caption) only so.
void RepaintScreen()
{
    if (GlutHasWindow()) {
        glutPostRedisplay();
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
        glutMouseFunc(GlutMouse);
        glutMotionFunc(GlutMotion);
        glutPassiveMotionFunc(GlutMotion);
    } else {
        // GLUT insists on a display callback; the others go quiet.
        glutDisplayFunc(DisplayNothing);
        glutIdleFunc(nullptr);
        glutMouseFunc(nullptr);
        glutMotionFunc(nullptr);
        glutPassiveMotionFunc(nullptr);
    }
    // The pointer over a view it aims at is drawn as a crosshair; elsewhere it is the desktop's own.
    glutSetCursor(screen != nullptr && screen->aims ? GLUT_CURSOR_CROSSHAIR : GLUT_CURSOR_INHERIT);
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
    SetScreenHooks(ScreenHooks{InstallCallbacks, SetFramesWanted, RepaintScreen, QuitGame});
}

void PresentFrame()
{
    glutSwapBuffers();
}

void QuitGame()
{
    SetScreen(nullptr);  // the play screen prints its frame rate as it leaves
    std::exit(0);
}

void GlutMouse(int, int state, int, int)
{
    if (state == GLUT_DOWN) {  // any button; releases and the place are not looked at
        PressScreen();
    }
}

void GlutMotion(int x, int y)
{
    if (windowWidth <= 0 || windowHeight <= 0) {
        return;  // no drawing area to aim across: the aim stays where it was
    }
    // The pointer's pixels count down from the top; the aim's y counts up from the bottom.
    const float aimX = static_cast<float>(x) / static_cast<float>(windowWidth);
    const float aimY = 1.0f - static_cast<float>(y) / static_cast<float>(windowHeight);
    PointScreen(aimX, aimY);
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
        // No report of freeglut's has another value; the game ends, leaving its screen as Esc does.
        std::printf("Should not get to default case in GlutVisible()\n");
        QuitGame();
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
