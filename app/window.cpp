// Window-level callbacks. Owns the full-screen flag and the saved window size and place; writes
// windowWidth and windowHeight and the game's World's view size (on reshape only).
#include "app/window.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>

#include "app/input.h"
#include "app/shell_screen.h"
#include "audio/sound.h"
#include "platform/window_manager.h"
#include "platform/x_window.h"
#include "render/sound_notice.h"
#include "screens/screen.h"
#include "screens/texts.h"
#include "record/recording.h"
#include "world/view.h"
#include "world/world.h"

namespace {

constexpr unsigned char kEscape = 27;
constexpr unsigned char kEnter = 13;

// freeglut carries out a change of mode on its next pass of the event loop, and the X server (or
// the window manager) resizes the window later still; a request made before the one before it has
// landed is lost, undoes it, or leaves freeglut's idea of the mode the wrong way round. So F1 and
// F4 only say which mode they want, and the window is driven there one request at a time, each
// made once the one before has landed: freeglut reports the mode and the window has its new size.
enum class ModeStep {
    None,      // no step on its way
    Entering,  // glutFullScreen asked for: lands at full screen with the screen's size
    Leaving,   // glutLeaveFullScreen asked for: lands when freeglut reports a window
    Sizing,    // the saved size asked for: lands when the window has it
};

constexpr int kModeRecheckMs = 10;  // how often a step that has not landed is looked at again
// A step that has not landed by then is taken as done (a window manager may refuse a size, or make
// full screen one monitor of several), so the keys never stop working.
constexpr int kModeStepTimeoutMs = 500;

// The last release of the space bar came while it was still down: the keyboard repeats a held key
// as a release and a press, and that press is not the player's.
bool spaceRepeating = false;

// A notice's end is drawn even where nothing else asks for frames (the paused play screen).
void RedrawAfterNotice(int)
{
    if (glutGetWindow() != 0) {
        glutPostRedisplay();
    }
}

void Notify(const char* text)
{
    ShowSoundNotice(text);
    glutPostRedisplay();
    glutTimerFunc(static_cast<unsigned int>(kSoundNoticeSeconds * 1000.0) + 20, RedrawAfterNotice, 0);
}

void NotifyVolume(int percent)
{
    char text[32];
    std::snprintf(text, sizeof text, TextOf(Text::VolumePercent), percent);
    Notify(text);
}

int fullScreen = 1;         // the mode the last F1 or F4 asked for (at start-up: full screen)
int drivenMode = 1;         // the mode the window was last driven to
ModeStep modeStep = ModeStep::None;
int modeStepStart = 0;      // GLUT's elapsed milliseconds when the step was asked for
bool recheckArmed = false;  // a recheck timer is pending
int savedWidth = 640;       // window size to restore when leaving full screen (-geometry's, if given)
int savedHeight = 480;
// Where the window's drawing area goes on leaving full screen, in root pixels, where no window
// manager brings it back itself: where it last was as a window, or -geometry's place; centred
// while neither is known.
bool savedPlaceKnown = false;
bool everWindowed = false;  // the window has been shown as a window (not only made as one)
int savedX = 0;
int savedY = 0;
// The window manager puts the window full screen on request; otherwise the game moves and sizes
// the window itself (GLUT's own fallback leaves it a pixel off, or wherever it was placed).
bool managedFullScreen = false;

void DriveWindowMode();

void RecheckWindowMode(int)
{
    recheckArmed = false;
    if (glutGetWindow() != 0) {  // the main loop may have ended with the window
        DriveWindowMode();
    }
}

void ArmRecheck()
{
    if (!recheckArmed) {
        recheckArmed = true;
        glutTimerFunc(kModeRecheckMs, RecheckWindowMode, 0);
    }
}

// The window's place on leaving full screen without a window manager's help: the saved place,
// or the middle of the screen, kept so that the frame's title bar and left edge are on the screen
// where the player can reach them.
WindowRect WindowedArea()
{
    const WindowRect screen = ScreenRect();
    const WindowPlace place = GameWindowPlace();
    WindowRect area{savedX, savedY, savedWidth, savedHeight};
    if (!savedPlaceKnown) {
        area.x = (screen.width - savedWidth) / 2;
        area.y = (screen.height - savedHeight) / 2;
    }
    area.x = std::max(area.x, place.frameLeft);
    area.y = std::max(area.y, place.frameTop);
    return area;
}

void StartModeStep(ModeStep step)
{
    modeStep = step;
    modeStepStart = glutGet(GLUT_ELAPSED_TIME);
    switch (step) {
    case ModeStep::Entering:
        managedFullScreen = WindowManagerDoesFullScreen();
        if (managedFullScreen) {
            glutFullScreen();
        } else {
            MoveResizeGameWindow(ScreenRect());
        }
        break;
    case ModeStep::Leaving:
        glutLeaveFullScreen();
        break;
    case ModeStep::Sizing:
        if (managedFullScreen) {
            // Asked only after freeglut has left full screen: it restores a size of its own on the
            // way out, which would replace this one if both were asked for on the same pass.
            glutReshapeWindow(savedWidth, savedHeight);
        } else {
            MoveResizeGameWindow(WindowedArea());
        }
        break;
    case ModeStep::None:
        break;
    }
    ArmRecheck();
}

// Whether the step asked for has landed. The window's size is asked of the X server, so a resize
// still on its way does not count.
bool ModeStepLanded()
{
    const bool glutFull = glutGet(GLUT_FULL_SCREEN) != 0;
    const int width = glutGet(GLUT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_WINDOW_HEIGHT);
    switch (modeStep) {
    case ModeStep::Entering:
        if (!managedFullScreen) {
            const WindowRect area = GameWindowPlace().area;
            const WindowRect screen = ScreenRect();
            return area.x == 0 && area.y == 0 && area.width == screen.width && area.height == screen.height;
        }
        return glutFull && width == glutGet(GLUT_SCREEN_WIDTH) && height == glutGet(GLUT_SCREEN_HEIGHT);
    case ModeStep::Leaving:
        return !glutFull;
    case ModeStep::Sizing:
        return width == savedWidth && height == savedHeight;
    case ModeStep::None:
        break;
    }
    return true;
}

// Takes the next step towards the mode asked for, if the last one has landed. Leaving full screen
// always ends by asking for the saved size, even when a key has asked for full screen again since:
// going full screen before the window has its size again is the race this guards against.
void DriveWindowMode()
{
    if (modeStep != ModeStep::None) {
        if (!ModeStepLanded() && glutGet(GLUT_ELAPSED_TIME) - modeStepStart < kModeStepTimeoutMs) {
            ArmRecheck();
            return;
        }
        const ModeStep landed = modeStep;
        modeStep = ModeStep::None;
        if (landed == ModeStep::Entering) {
            drivenMode = 1;
        } else if (landed == ModeStep::Leaving) {
            StartModeStep(ModeStep::Sizing);
            return;
        } else {
            drivenMode = 0;
            everWindowed = true;
        }
    }
    if (fullScreen == drivenMode) {
        return;
    }
    if (fullScreen != 0) {
        if (everWindowed && drivenMode == 0 && modeStep == ModeStep::None && glutGet(GLUT_FULL_SCREEN) == 0) {
            // Where the player had the window is where leaving full screen puts it back.
            const WindowPlace place = GameWindowPlace();
            savedPlaceKnown = true;
            savedX = place.area.x;
            savedY = place.area.y;
        }
        StartModeStep(ModeStep::Entering);
    } else {
        StartModeStep(glutGet(GLUT_FULL_SCREEN) != 0 ? ModeStep::Leaving : ModeStep::Sizing);
    }
}

// Whether a reshape reports the size of the window as it stays: a window, driven there and landed.
// Reports while the mode changes are sizes on the way.
bool WindowSettled()
{
    return fullScreen == 0 && drivenMode == 0 && modeStep == ModeStep::None && glutGet(GLUT_FULL_SCREEN) == 0;
}

}  // namespace

void GlutReshape(int width, int height)
{
    // A window shrunk to nothing still gets a finite projection: its size counts as at least 1 x 1.
    windowWidth = std::max(width, 1);
    windowHeight = std::max(height, 1);
    // The laser's aim reads it: part of the game's input, recorded as the World gets it.
    world.view = ViewSize{windowWidth, windowHeight};
    RecordWindow(windowWidth, windowHeight);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = static_cast<double>(windowWidth) / static_cast<double>(windowHeight);
    gluPerspective(fieldOfView, aspect, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);  // everything the screens draw works on the model-view matrix
    // The size this reports may be the one a step of F1 or F4 was waiting for: that step lands
    // now, not at the next recheck, so that a resize right after it counts as the player's.
    if (modeStep != ModeStep::None) {
        DriveWindowMode();
    }
    if (WindowSettled()) {
        // What the player last had as a window is what leaving full screen gives back. A reshape
        // can report a size from before the last step: the step lands on the X server's answer,
        // which comes ahead of the configure events still queued. Only a size the window still has
        // is the player's; taken from a stale report, the full screen's size would come back as
        // the window's on the next F1.
        const WindowRect area = GameWindowPlace().area;
        if (area.width == width && area.height == height) {
            savedWidth = windowWidth;
            savedHeight = windowHeight;
        }
    }
}

void GlutKeyboard(unsigned char key, int, int)
{
    // A name being typed takes every letter, the game's own keys' included.
    if (ScreenTakesText() && key != kEscape && key != kEnter) {
        KeyScreen(key);
        return;
    }
    switch (key) {
    case kEscape:
        if (CurrentScreen() == nullptr) {
            QuitGame();  // nothing showing (after P): nothing to go back from
        }
        CommandScreen(ScreenCommand::Back);  // the title quits, a replay returns to the title
        return;
    case 'Q':
    case 'q':
        QuitGame();
    case 'P':
    case 'p':
        MinimiseWindow();  // pauses the screen at once; the window manager may or may not minimise
        return;
    case 'M':
    case 'm':
        // The sound keys work at any time, and without bringing a minimised game back.
        Notify(TextOf(ToggleMute() ? Text::SoundOff : Text::SoundOn));
        return;
    case 'N':
    case 'n':
        Notify(TextOf(ToggleMusic() ? Text::MusicOn : Text::MusicOff));
        return;
    case '-':
    case '_':
        NotifyVolume(ChangeVolume(-kVolumeStep));
        return;
    case '+':
    case '=':
        NotifyVolume(ChangeVolume(kVolumeStep));
        return;
    default:
        break;
    }
    // Any other key after P, in a window no window manager took away, brings the player back.
    if (WakeFromMinimise()) {
        return;
    }
    if (key == ' ') {
        if (spaceRepeating) {
            spaceRepeating = false;  // a held space bar pauses or resumes once
            return;
        }
        CommandScreen(ScreenCommand::TogglePause);
    } else if (key == kEnter) {
        CommandScreen(ScreenCommand::Choose);
    } else {
        KeyScreen(key);
    }
}

void GlutKeyboardUp(unsigned char key, int, int)
{
    if (key == ' ') {
        spaceRepeating = SpaceBarIsDown();
    }
}

void GlutSpecial(int key, int, int)
{
    if (WakeFromMinimise()) {
        return;  // a key after P in a window that never went away: only the way back
    }
    switch (key) {
    case GLUT_KEY_F1:
    case GLUT_KEY_F4:
        ToggleFullScreen();
        break;
    case GLUT_KEY_UP:
    case GLUT_KEY_DOWN:
    case GLUT_KEY_LEFT:
    case GLUT_KEY_RIGHT:
        ArrowKey(key, true);
        break;
    default:
        break;  // every other special key is the game's to ignore
    }
}

void GlutSpecialUp(int key, int, int)
{
    ArrowKey(key, false);
}

void ToggleFullScreen()
{
    fullScreen = fullScreen != 0 ? 0 : 1;
    DriveWindowMode();
}

void SetInitialWindowMode(bool windowed)
{
    // The window was made at the size (and the place) -geometry gave, 640 x 480 without it.
    savedWidth = glutGet(GLUT_INIT_WINDOW_WIDTH);
    savedHeight = glutGet(GLUT_INIT_WINDOW_HEIGHT);
    const WindowPlace place = GameWindowPlace();
    savedPlaceKnown = glutGet(GLUT_INIT_WINDOW_X) != -1 || glutGet(GLUT_INIT_WINDOW_Y) != -1;
    savedX = place.area.x;
    savedY = place.area.y;
    fullScreen = windowed ? 0 : 1;
    drivenMode = 0;
    everWindowed = windowed;
    if (windowed && !WindowManagerRuns() && !savedPlaceKnown) {
        // Nobody places it: GLUT leaves it at -1, -1, a pixel off the screen.
        MoveResizeGameWindow(WindowedArea());
    }
    DriveWindowMode();
}

int FullScreen()
{
    return fullScreen;
}
