// The replay screen. Owns the loaded recording, its place in it and its timing and pause; writes the
// World only through the scripted game's start and inputs, and only inside its idle tick, which
// feeds the World the recorded window size.
#include "screens/replay.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "audio/sound.h"
#include "platform/clock.h"
#include "record/playback.h"
#include "record/script.h"
#include "render/world_view.h"
#include "screens/play.h"
#include "screens/texts.h"
#include "screens/title.h"
#include "world/step.h"
#include "world/view.h"
#include "world/world.h"

namespace {

constexpr double kEndHold = 2.0;  // seconds the last frame of the recorded game stays before the title
// Steps one idle tick may take: a recording of zero-length steps cannot hold the window up for long.
constexpr int kMostStepsPerTick = 100000;

std::string replayPath;           // the loaded recording, checked whole when it was loaded
RecordingFacts replayFacts;       // its header and closing line
RecordingReader reader;           // its commands, read as the replay reaches them
bool haveCommand = false;         // command holds the next command to apply
bool commandsOver = false;        // the reader has no more
ScriptCommand command{CommandKind::Fire, 0};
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

// The replayed World's handler: each event has its sound, and the recorded game's end, reported
// from inside the step that ended it, ends the run.
void ReplayEvent(const WorldEvent& event)
{
    PlayEventSound(event);
    if (event.kind == WorldEventKind::GameOver) {
        gameEnded = true;
    }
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
    while (!gameEnded && steps < kMostStepsPerTick) {
        if (!haveCommand) {
            haveCommand = !commandsOver && reader.Next(command);
            commandsOver = !haveCommand;
            if (commandsOver) {
                return;
            }
        }
        if (command.kind != CommandKind::Step) {
            if (command.kind == CommandKind::Window) {
                recordedWidth = command.width;
                recordedHeight = command.height;
            }
            ApplyScriptInput(world, command);
            haveCommand = false;
            continue;
        }
        // A nanosecond of slack: sums of the same steps taken in other orders round differently.
        if (recordedSeconds + command.dt > watchedSeconds + 1e-9) {
            return;
        }
        UpdateWorld(world, command.dt);
        recordedSeconds += command.dt;
        steps += 1;
        stepsTaken += 1;
        if (stepsTaken == command.count) {
            stepsTaken = 0;
            haveCommand = false;
        }
    }
}

// Runs the World as recorded. The shell gives the World the window's own size at each reshape, the
// input of a game played here; a recorded game's is the recorded one, given back before its steps.
void RunRecordedInputs()
{
    world.view = ViewSize{recordedWidth, recordedHeight};
    CatchUp();
}

void ReplayEnter()
{
    lastTime = ClockSeconds();
    if (paused) {
        SetScreenWantsNoFrames(true);
    }
}

void ReplayPaint()
{
    TellAspect();
    DrawWorld(paused ? TextOf(Text::Paused) : nullptr);
}

void ReplayTick()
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
        if (gameEnded || commandsOver) {
            over = true;
            endedAt = watchedSeconds;
        }
    }
    if (over && watchedSeconds - endedAt > kEndHold) {
        SetScreen(&TitleScreen);
    }
}

void ReplayPress()
{
    SetScreen(&TitleScreen);  // any button leaves
}

void ReplayCommand(ScreenCommand command)
{
    switch (command) {
    case ScreenCommand::TogglePause:
        ToggleReplayPause();
        break;
    case ScreenCommand::Back:
    case ScreenCommand::PadBack:
        SetScreen(&TitleScreen);  // Esc and the gamepad's Back leave the replay; the game goes on
        break;
    default:
        break;  // the moves and Choose mean nothing here
    }
}

}  // namespace

// Paced as play is: the recorded game runs by the real clock, whatever the frame rate.
const Screen ReplayScreen = {
    .enter = ReplayEnter,
    .leave = DoNothing,
    .tick = ReplayTick,
    .paint = ReplayPaint,
    .press = ReplayPress,
    .point = DoNothing,
    .key = DoNothing,
    .command = ReplayCommand,
    .pace = ScreenPace::FrameCap,
    .aims = false,
};

bool LoadReplay(const std::string& path, std::string* error)
{
    // Checked whole here, then read again as it plays: a file, so that it can be read twice.
    ScriptParse read = StreamRecording(path, [](const ScriptCommand&, const RecordingFacts&) {});
    struct stat info {};
    if (read.error.empty() && (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))) {
        read.error = "a replay is read from a file, and this is not one";
    }
    if (!read.error.empty()) {
        if (error != nullptr) {
            *error = read.error;
        }
        return false;
    }
    replayPath = path;
    replayFacts = read.facts;
    return true;
}

void StartReplay()
{
    const GameStart start = StartFromScript(replayFacts, GameStart{});
    world.events = ReplayEvent;  // the sound, and the recorded game's end coming back here
    StartScriptedGame(world, start);
    recordedWidth = start.windowWidth;
    recordedHeight = start.windowHeight;
    haveCommand = false;
    commandsOver = !reader.Open(replayPath, nullptr);  // gone since it was loaded: the replay ends at once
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
}
