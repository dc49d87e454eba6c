// The replay screen. Owns the loaded recording, its place in it and its timing and pause; writes the
// World only through the scripted game's start and inputs, and only inside its idle tick, which
// feeds the World the recorded window size.
#include "screens/replay.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "audio/sound.h"
#include "common/quote.h"
#include "keep/player_name.h"
#include "keep/score_keeper.h"
#include "platform/clock.h"
#include "record/playback.h"
#include "record/script.h"
#include "render/replay_marks.h"
#include "render/sound_notice.h"
#include "render/world_view.h"
#include "screens/play.h"
#include "screens/texts.h"
#include "screens/title.h"
#include "world/step.h"
#include "world/view.h"
#include "world/world.h"

namespace {

constexpr double kEndHold = 2.0;  // seconds the last frame of the recorded game stays before it leads back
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
double totalSeconds = 0.0;        // sum of all the recording's steps
// Recorded time the replay has reached: the real running time since it started, pauses left out,
// times the speed of each moment.
double watchedSeconds = 0.0;
double lastTime = 0.0;            // seconds; clock reading at the previous idle tick
bool paused = false;
int speed = kNormalReplaySpeed;   // index into kReplaySpeeds
bool gameEnded = false;           // the recorded game ended (its game-over step ran)
double heldSeconds = 0.0;         // real running time since the recording ran out
bool over = false;                // the recording ran out: the last frame is held
const Screen* returnScreen = nullptr;  // where the replay leads back to; nullptr: the title
char markLine[48];                // "Replay  2x", formatted when the speed changes
char aboutLine[128];              // the recording's score, name and date, formatted at the start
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

void LeaveReplay()
{
    SetScreen(returnScreen != nullptr ? returnScreen : &TitleScreen);
}

void FormatMark()
{
    constexpr Text kSpeedWords[kReplaySpeedCount] = {Text::ReplaySpeedHalf, Text::ReplaySpeedOne,
                                                     Text::ReplaySpeedTwo, Text::ReplaySpeedFour};
    std::snprintf(markLine, sizeof markLine, TextOf(Text::ReplayMark), TextOf(kSpeedWords[speed]));
}

// "2026-12-24 12:00" from the recording's "2026-12-24T12:00:00Z"; a date of another shape as it stands.
std::string ShownDate(const std::string& date)
{
    if (date.size() == 20 && date[10] == 'T') {
        return date.substr(0, 10) + " " + date.substr(11, 5);
    }
    return PrintableLine(date);
}

// The score the recording ends at (as far as it goes, when it is cut short), who played it, when.
void FormatAbout(const std::string& who)
{
    ScoreEntry entry;
    std::string name = who;
    if (name.empty() && EntryForRecording(replayPath, &entry)) {
        name = AsciiName(entry.name);
    }
    const int score = replayFacts.hasEnd ? replayFacts.endScore : 0;
    const std::string date = ShownDate(replayFacts.date);
    if (name.empty()) {
        std::snprintf(aboutLine, sizeof aboutLine, TextOf(Text::ReplayAboutNoName), score, date.c_str());
    } else {
        std::snprintf(aboutLine, sizeof aboutLine, TextOf(Text::ReplayAbout), score, name.c_str(), date.c_str());
    }
}

void ChangeSpeed(int step)
{
    speed = std::clamp(speed + step, 0, kReplaySpeedCount - 1);
    FormatMark();
}

void ReplayEnter()
{
    lastTime = ClockSeconds();
    PlaceSoundNotice(kReplayNoticeZ);  // the marks stand where it usually goes
    if (paused) {
        SetScreenWantsNoFrames(true);
    }
}

void ReplayLeave()
{
    PlaceSoundNotice(kSoundNoticeLow);
}

void ReplayPaint()
{
    TellAspect();
    DrawWorld(paused ? TextOf(Text::Paused) : nullptr, paused ? TextOf(Text::ReplayPausedKeys) : nullptr);
    DrawReplayMarks({markLine, aboutLine, ReplayProgress()});
}

void ReplayTick()
{
    if (paused) {
        return;
    }
    const double now = ClockSeconds();
    const double dt = ClockTickBetween(lastTime, now).seconds;  // a wrap of the count gives the true time
    lastTime = now;
    const double real = dt > kMaxPlayStep ? kMaxPlayStep : dt;
    if (over) {
        heldSeconds += real;  // the last frame is held for real seconds, whatever the speed
    } else {
        watchedSeconds += real * kReplaySpeeds[speed];
        RunRecordedInputs();
        over = gameEnded || commandsOver;
    }
    if (over && heldSeconds > kEndHold) {
        LeaveReplay();
    }
}

void ReplayPress()
{
    LeaveReplay();  // any button leaves
}

// Left and right (the arrows, the gamepad's d-pad) are slower and faster, as [ and ] are.
void ReplayCommand(ScreenCommand command)
{
    switch (command) {
    case ScreenCommand::TogglePause:
        ToggleReplayPause();
        break;
    case ScreenCommand::Back:
    case ScreenCommand::PadBack:
        LeaveReplay();  // Esc and the gamepad's Back leave the replay; the game goes on
        break;
    case ScreenCommand::Left:
        ChangeSpeed(-1);
        break;
    case ScreenCommand::Right:
        ChangeSpeed(+1);
        break;
    default:
        break;  // up, down and Choose mean nothing here
    }
}

void ReplayKey(unsigned char key)
{
    if (key == '[') {
        ChangeSpeed(-1);
    } else if (key == ']') {
        ChangeSpeed(+1);
    }
}

}  // namespace

// Paced as play is: the recorded game runs by the real clock, whatever the frame rate.
const Screen ReplayScreen = {
    .enter = ReplayEnter,
    .leave = ReplayLeave,
    .tick = ReplayTick,
    .paint = ReplayPaint,
    .press = ReplayPress,
    .point = DoNothing,
    .key = ReplayKey,
    .command = ReplayCommand,
    .pace = ScreenPace::FrameCap,
    .aims = false,
};

bool LoadReplay(const std::string& path, std::string* error)
{
    // Checked whole here, then read again as it plays: a file, so that it can be read twice.
    double total = 0.0;
    ScriptParse read = StreamRecording(path, [&total](const ScriptCommand& command, const RecordingFacts&) {
        if (command.kind == CommandKind::Step) {
            total += command.dt * command.count;
        }
    });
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
    totalSeconds = total;
    return true;
}

void StartReplay(const Screen* returnTo, const std::string& who)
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
    speed = kNormalReplaySpeed;
    gameEnded = false;
    over = false;
    heldSeconds = 0.0;
    aspectTold = false;
    returnScreen = returnTo;
    FormatMark();
    FormatAbout(who);
}

int ReplaySpeed()
{
    return speed;
}

float ReplayProgress()
{
    if (over) {
        return 1.0f;
    }
    return totalSeconds > 0.0 ? static_cast<float>(std::min(recordedSeconds / totalSeconds, 1.0)) : 0.0f;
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
