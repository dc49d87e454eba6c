// The gamepad over SDL2's game-controller API, polled from the game's own loop (no SDL window: GLUT
// keeps the window and the loop). The subsystem may be started on another thread; the game's
// thread polls only once it has seen it up.
#include "platform/gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "platform/sdl_library.h"

namespace {

constexpr float kDeadZone = 0.24f;       // of the stick's full travel, radially
constexpr float kAxisFull = 32767.0f;    // SDL's largest axis value
constexpr int kEventBatch = 32;          // events taken from SDL's queue at a time

bool started = false;                    // StartGamepad has run (successfully or not)
// The game-controller subsystem runs: raised (release) by StartGamepad once SDL is up, read
// (acquire) by every poll, so the game's thread makes no SDL call before then.
std::atomic<bool> available{false};
SDL_GameController* pad = nullptr;       // the controller in use, or none; the polling thread's
SDL_JoystickID padId = -1;               // its instance id while open

void OpenController(int deviceIndex)
{
    if (pad != nullptr || !Sdl().IsGameController(deviceIndex)) {
        return;
    }
    pad = Sdl().GameControllerOpen(deviceIndex);
    if (pad != nullptr) {
        padId = Sdl().JoystickInstanceID(Sdl().GameControllerGetJoystick(pad));
    }
}

// The open controller was pulled out: let it go and take another attached one, if any.
void CloseController()
{
    Sdl().GameControllerClose(pad);
    pad = nullptr;
    padId = -1;
    const int count = Sdl().NumJoysticks();
    for (int i = 0; i < count && pad == nullptr; ++i) {
        OpenController(i);
    }
}

void HandleEvent(const SDL_Event& event, GamepadPoll& poll)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        OpenController(event.cdevice.which);  // a device index here
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (pad != nullptr && event.cdevice.which == padId) {  // an instance id here
            CloseController();
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        if (pad != nullptr && event.cbutton.which == padId) {
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
                poll.southPresses += 1;
            } else if (event.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
                poll.startPresses += 1;
            } else if (event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) {
                poll.backPresses += 1;
            }
        }
        break;
    default:
        break;  // the raw joystick events and the rest of the controller's are read as state below
    }
}

// The d-pad, when any of it is held, places the aim at the edge it points to.
bool DpadDirection(float& x, float& y)
{
    const auto held = [](SDL_GameControllerButton button) {
        return Sdl().GameControllerGetButton(pad, button) != 0 ? 1.0f : 0.0f;
    };
    const float right = held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) - held(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    const float up = held(SDL_CONTROLLER_BUTTON_DPAD_UP) - held(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    const bool any = held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) + held(SDL_CONTROLLER_BUTTON_DPAD_LEFT) +
                         held(SDL_CONTROLLER_BUTTON_DPAD_UP) + held(SDL_CONTROLLER_BUTTON_DPAD_DOWN) >
                     0.0f;
    if (any) {
        x = right;
        y = up;
    }
    return any;
}

}  // namespace

void StartGamepad()
{
    if (started) {
        return;
    }
    started = true;
    // Without the library the sound has already said so; the gamepad stays off without a word.
    if (!LoadSdlLibrary(nullptr)) {
        return;
    }
    // The process keeps its own signal handling (Ctrl-C ends the game as before).
    Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (Sdl().InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "vektrel: gamepad off: %s\n", Sdl().GetError());
        return;
    }
    available.store(true, std::memory_order_release);
}

GamepadPoll PollGamepad()
{
    GamepadPoll poll;
    if (!available.load(std::memory_order_acquire)) {
        return poll;
    }
    Sdl().PumpEvents();
    // Only the joystick and controller events are ours; whatever else SDL queues is left to its owner.
    SDL_Event events[kEventBatch];
    int count = 0;
    while ((count = Sdl().PeepEvents(events, kEventBatch, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_FINGERDOWN - 1)) > 0) {
        for (int i = 0; i < count; ++i) {
            HandleEvent(events[i], poll);
        }
    }
    if (pad == nullptr) {
        return poll;
    }
    poll.connected = true;
    if (!DpadDirection(poll.x, poll.y)) {
        StickDirection(Sdl().GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
                       Sdl().GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY), poll.x, poll.y);
    }
    return poll;
}

void StickDirection(int rawX, int rawY, float& x, float& y)
{
    const float dx = std::clamp(static_cast<float>(rawX) / kAxisFull, -1.0f, 1.0f);
    const float dy = -std::clamp(static_cast<float>(rawY) / kAxisFull, -1.0f, 1.0f);  // SDL's y grows downwards
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= kDeadZone) {
        x = 0.0f;
        y = 0.0f;
        return;
    }
    // Each axis is then clamped on its own, so a stick with a square gate still reaches the corners.
    const float stretch = (length - kDeadZone) / (1.0f - kDeadZone) / length;
    x = std::clamp(dx * stretch, -1.0f, 1.0f);
    y = std::clamp(dy * stretch, -1.0f, 1.0f);
}
