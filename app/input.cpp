// The gamepad and the Pause key, polled from the shell's loop and fed to the current screen.
#include "app/input.h"

#include <GL/freeglut.h>

#include "app/held_directions.h"
#include "platform/gamepad.h"
#include "platform/x_window.h"
#include "screens/screen.h"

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

PadAim GamepadAim(float x, float y)
{
    return {static_cast<float>(0.5 + 0.5 * x), static_cast<float>(0.5 + 0.5 * y)};
}

void DiscardInput()
{
    PollGamepad();
    TakePauseKeyPresses();
    ReleaseArrowKeys();  // their releases went to no window while it was hidden
    lastX = 0.0f;
    lastY = 0.0f;
}

void ArrowKey(int key, bool down)
{
    if (!(down ? ArrowKeyDown(key) : ArrowKeyUp(key)) || CurrentScreen() == nullptr) {
        return;
    }
    if (CurrentScreen()->aims) {
        // As the d-pad aims: held, to the edges and corners; let go, back to the middle.
        if (!ScreenWantsNoFrames()) {
            const HeldDirection held = ArrowKeysDirection();
            const PadAim aim = GamepadAim(held.x, held.y);
            PointScreen(aim.x, aim.y);
        }
        return;
    }
    if (down) {
        // Each press is a move, the keyboard's repeats of a held arrow included.
        constexpr struct {
            int key;
            ScreenCommand move;
        } kMoves[] = {{GLUT_KEY_UP, ScreenCommand::Up},
                      {GLUT_KEY_DOWN, ScreenCommand::Down},
                      {GLUT_KEY_LEFT, ScreenCommand::Left},
                      {GLUT_KEY_RIGHT, ScreenCommand::Right}};
        for (const auto& move : kMoves) {
            if (move.key == key) {
                CommandScreen(move.move);
            }
        }
    }
}

bool PollInput()
{
    const GamepadPoll pad = PollGamepad();
    if (!pad.connected) {
        lastX = 0.0f;
        lastY = 0.0f;
    }
    // Only a change of the pad's own aim moves the pointer's, so the last device moved aims. While
    // the current screen wants no frames (play paused) its aim is dropped, so the pad's is kept back
    // for the resume. A screen that does not aim (the menus) takes a push as a move of its choice.
    const bool aims = CurrentScreen() != nullptr && CurrentScreen()->aims;
    if (pad.connected && !aims && (pad.x != lastX || pad.y != lastY)) {
        const DirectionMoves moves = MovesBetween({lastX, lastY}, {pad.x, pad.y});
        lastX = pad.x;
        lastY = pad.y;
        for (int i = 0; i < moves.count && CurrentScreen() != nullptr; ++i) {
            CommandScreen(moves.moves[i]);
        }
    } else if (pad.connected && !ScreenWantsNoFrames() && (pad.x != lastX || pad.y != lastY)) {
        lastX = pad.x;
        lastY = pad.y;
        const PadAim aim = GamepadAim(lastX, lastY);
        PointScreen(aim.x, aim.y);
    }
    // A press may switch screens (the title starts a game): each goes to the screen current then.
    for (int i = 0; i < pad.southPresses && CurrentScreen() != nullptr; ++i) {
        PressScreen();
    }
    const int toggles = pad.startPresses + TakePauseKeyPresses();
    for (int i = 0; i < toggles; ++i) {
        CommandScreen(ScreenCommand::TogglePause);
    }
    for (int i = 0; i < pad.backPresses && CurrentScreen() != nullptr; ++i) {
        CommandScreen(ScreenCommand::PadBack);  // may end the game
    }
    return pad.southPresses + toggles + pad.backPresses > 0;
}
