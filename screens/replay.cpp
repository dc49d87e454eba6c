// The replay screen. Owns the loaded recording, its place in it and its timing and pause; writes the
// World only through the scripted game's start and inputs, and only inside its idle tick, where the
// World is fed the recorded window size and the game-over request comes back to this screen.
#include "screens/replay.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <vector>

#include "world/view.h"
#include "platform/clock.h"
#include "record/playback.h"
#include "record/script.h"
#include "render/world_view.h"
#include "screens/play.h"
#include "screens/title.h"
#include "world/game_over_request.h"
#include "world/step.h"

namespace {

constexpr const char* kPausedCaption = "Paused";
constexpr double kEndHold = 2.0;  // seconds the last frame of the recorded game stays before the title
// Steps one idle tick may take: a recording of zero-length steps cannot hold the window up for long.
constexpr int kMostStepsPerTick = 100000;

ScriptParse replay;               // the loaded recording; its commands are read, never changed
std::size_t nextCommand = 0;      // index of the command to apply next
std::int32_t stepsTaken = 0;      // steps of that command already taken (a run of N)
double recordedSeconds = 0.0;     // sum of the recorded steps taken
double watchedSeconds = 0.0;      // real running time since the replay started, pauses left out
double lastTime = 0.0;            // seconds; clock reading at the previous idle tick
bool paused = false;
bool gameEnded = false;           // the recorded game ended (its game-over step ran)
double endedAt = 0.0;             // watchedSeconds when the recording ran out
bool over = false;                // the recording ran out: the last frame is held
std::int32_t recordedWidth = 640;   // the window size the World is fed
std::int32_t recordedHeight = 480;
bool aspectTold = false;          // the line about a window of another shape was printed

void NoteGameOver()
{
    gameEnded = true;
}

// One line on standard error the first time the window's shape is not the recorded one.
void TellAspect()
{
    if (aspectTold || static_cast<std::int64_t>(windowWidth) * recordedHeight ==
                          static_cast<std::int64_t>(windowHeight) * recordedWidth) {
        return;
    }
    aspectTold = true;
    std::fprintf(stderr,
                 "vektrel: the window is %dx%d and the recording's %dx%d: the game plays as it was recorded, "
                 "drawn at the window's shape\n",
                 windowWidth, windowHeight, recordedWidth, recordedHeight);
}

// Applies the recording's inputs whose time has come: every input up to the next step that lies
// beyond the time watched so far.
void CatchUp()
{
    int steps = 0;
    while (nextCommand < replay.commands.size() && !gameEnded && steps < kMostStepsPerTick) {
        const ScriptCommand& command = replay.commands[nextCommand];
        if (command.kind != CommandKind::Step) {
            if (command.kind == CommandKind::Window) {
                recordedWidth = command.width;
                recordedHeight = command.height;
            }
            ApplyScriptInput(command);
            nextCommand += 1;
            continue;
        }
        // A nanosecond of slack: sums of the same steps taken in other orders round differently.
        if (recordedSeconds + command.dt > watchedSeconds + 1e-9) {
            return;
        }
        UpdateWorld(command.dt);
        recordedSeconds += command.dt;
        steps += 1;
        stepsTaken += 1;
        if (stepsTaken == command.count) {
            stepsTaken = 0;
            nextCommand += 1;
        }
    }
}

// Runs the World as recorded, with the recorded window size and this screen's game-over handler,
// and puts the shell's window size and handler back after.
void RunRecordedInputs()
{
    const std::int32_t shownWidth = windowWidth;
    const std::int32_t shownHeight = windowHeight;
    const GameOverHandler handler = InstalledGameOverHandler();
    windowWidth = recordedWidth;
    windowHeight = recordedHeight;
    SetGameOverHandler(NoteGameOver);
    CatchUp();
    SetGameOverHandler(handler);
    windowWidth = shownWidth;
    windowHeight = shownHeight;
}

void ReplayEnter()
{
    lastTime = ClockSeconds();
    if (paused) {
        SetScreenWantsNoFrames(true);
    }
}

void ReplayDisplay()
{
    TellAspect();
    DrawWorld(paused ? kPausedCaption : nullptr);
}

void ReplayIdle()
{
    if (paused) {
        return;
    }
    const double now = ClockSeconds();
    const double dt = ClockTickBetween(lastTime, now).seconds;  // a wrap of the count gives the true time
    lastTime = now;
    watchedSeconds += dt > kMaxPlayStep ? kMaxPlayStep : dt;
    if (!over) {
        RunRecordedInputs();
        if (gameEnded || nextCommand >= replay.commands.size()) {
            over = true;
            endedAt = watchedSeconds;
        }
    }
    if (over && watchedSeconds - endedAt > kEndHold) {
        SetScreen(&TitleScreen);
        return;
    }
    glutPostRedisplay();
}

void ReplayMouse(int, int state, int, int)
{
    if (state == GLUT_DOWN) {  // any button leaves
        SetScreen(&TitleScreen);
    }
}

void ReplayPress()
{
    SetScreen(&TitleScreen);
}

void ReplayCommand(ScreenCommand command)
{
    switch (command) {
    case ScreenCommand::TogglePause:
        ToggleReplayPause();
        break;
    case ScreenCommand::Back:
        SetScreen(&TitleScreen);  // the gamepad's Back leaves the replay as Esc does
        break;
    }
}

}  // namespace

// Paced as play is: the recorded game runs by the real clock, whatever the frame rate.
const Screen ReplayScreen = {ReplayEnter, DoNothing, ReplayDisplay, ReplayIdle,    ReplayMouse,
                             DoNothing,   ReplayPress, DoNothing,   ReplayCommand, ScreenPace::FrameCap};

bool LoadReplay(const std::string& path, std::string* error)
{
    ScriptParse read = ReadRecording(path);
    if (!read.error.empty()) {
        if (error != nullptr) {
            *error = read.error;
        }
        return false;
    }
    replay = std::move(read);
    return true;
}

void StartReplay()
{
    const std::int32_t shownWidth = windowWidth;
    const std::int32_t shownHeight = windowHeight;
    const GameStart start = StartFromScript(replay.facts, GameStart{});
    StartScriptedGame(start);
    windowWidth = shownWidth;
    windowHeight = shownHeight;
    recordedWidth = start.windowWidth;
    recordedHeight = start.windowHeight;
    nextCommand = 0;
    stepsTaken = 0;
    recordedSeconds = 0.0;
    watchedSeconds = 0.0;
    paused = false;
    gameEnded = false;
    over = false;
    aspectTold = false;
}

void ToggleReplayPause()
{
    if (CurrentScreen() != &ReplayScreen) {
        return;
    }
    paused = !paused;
    lastTime = ClockSeconds();
    SetScreenWantsNoFrames(paused);
    glutPostRedisplay();  // the caption shown or taken away
}

bool LeaveReplay()
{
    if (CurrentScreen() != &ReplayScreen) {
        return false;
    }
    SetScreen(&TitleScreen);
    return true;
}
