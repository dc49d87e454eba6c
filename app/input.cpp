// The gamepad and the Pause key, polled from the shell's loop and fed to the current screen.
#include "app/input.h"

#include <GL/freeglut.h>

#include <cmath>

#include "app/globals.h"
#include "app/screen_state.h"
#include "platform/gamepad.h"
#include "platform/x_window.h"
#include "screens/play.h"
#include "screens/replay.h"

namespace {

// The direction last handed to the screen; a resting stick (0, 0) is where every controller starts,
// so a controller that is plugged in or lies still moves nothing and the mouse keeps the aim.
float lastX = 0.0f;
float lastY = 0.0f;

}  // namespace

void StartInput()
{
    WatchGameWindow();
}

void GamepadAimPixels(float x, float y, int width, int height, int& pixelX, int& pixelY)
{
    pixelX = static_cast<int>(std::lround((0.5 + 0.5 * x) * width));
    pixelY = static_cast<int>(std::lround((0.5 - 0.5 * y) * height));
}

void DiscardInput()
{
    PollGamepad();
    TakePauseKeyPresses();
    lastX = 0.0f;
    lastY = 0.0f;
}

bool PollInput()
{
    const GamepadPoll pad = PollGamepad();
    if (!pad.connected) {
        lastX = 0.0f;
        lastY = 0.0f;
    }
    int pixelX = 0;
    int pixelY = 0;
    GamepadAimPixels(lastX, lastY, windowWidth, windowHeight, pixelX, pixelY);
    // Only a change of the pad's own aim moves the pointer's, so the last device moved aims. While
    // play is paused its motion is dropped, so the pad's aim is kept back for the resume.
    const bool aimIgnored = CurrentScreen() == &PlayScreen && PlayPaused();
    if (pad.connected && !aimIgnored && (pad.x != lastX || pad.y != lastY)) {
        lastX = pad.x;
        lastY = pad.y;
        GamepadAimPixels(lastX, lastY, windowWidth, windowHeight, pixelX, pixelY);
        if (CurrentScreen() != nullptr) {
            CurrentScreen()->motion(pixelX, pixelY);
        }
    }
    // A press may switch screens (the title starts a game): each goes to the screen current then.
    for (int i = 0; i < pad.southPresses && CurrentScreen() != nullptr; ++i) {
        CurrentScreen()->mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, pixelX, pixelY);
    }
    const int toggles = pad.startPresses + TakePauseKeyPresses();
    for (int i = 0; i < toggles; ++i) {
        TogglePlayPause();
        ToggleReplayPause();
    }
    return pad.southPresses + toggles > 0;
}
