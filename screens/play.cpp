// The play screen. Owns its timing, frame count and pause; changes the World only through UpdateWorld,
// SetAim and FireLaser, and hands the recorder each of those inputs as the World gets it. The game's
// start and end are the session's.
#include "screens/play.h"

#include <cstdint>
#include <cstdio>

#include "audio/sound.h"
#include "platform/clock.h"
#include "record/recording.h"
#include "render/world_view.h"
#include "screens/game_over.h"
#include "screens/help.h"
#include "screens/session.h"
#include "screens/texts.h"
#include "weapons/laser.h"
#include "world/step.h"
#include "world/world.h"

namespace {


double playStartTime = 0.0;    // seconds; clock reading when the current running stretch began
double playLastTime = 0.0;     // seconds; clock reading at the previous idle tick
std::int32_t clockWraps = 0;   // wraps of the millisecond count seen in the current running stretch
std::int32_t frameCount = 0;   // frames drawn while running since entering
double runBeforePauses = 0.0;  // seconds run in the stretches that ended in a pause since entering
bool paused = false;           // the player's pause; kept through a hide and show, off for a new game
// Seconds the current running stretch has lasted up to its last idle tick.
double StretchSeconds()
{
    return clockWraps * kClockWrapSeconds + (playLastTime - playStartTime);
}

// A running stretch starts now: the idle clock starts afresh, so no time passes for the World.
void StartStretch()
{
    const double now = ClockSeconds();
    clockWraps = 0;
    playStartTime = now;
    playLastTime = now;
}

// Entering again after a hide goes on with the same World, timed afresh, paused if it was paused.
void PlayEnter()
{
    frameCount = 0;
    runBeforePauses = 0.0;
    StartStretch();
    if (paused) {
        SetScreenWantsNoFrames(true);
    }
    SetPlayRunning(!paused);  // the music bed plays while play runs
}

void PlayLeave()
{
    SetPlayRunning(false);
    // Only running time counts, each stretch up to its last idle tick, not to the pause or the leave.
    const double total = runBeforePauses + (paused ? 0.0 : StretchSeconds());
    if (total > 0.0) {
        std::printf("%g frames per second\n", static_cast<std::uint32_t>(frameCount) / total);
    }
}

void PlayPaint()
{
    DrawWorld(paused ? TextOf(Text::Paused) : nullptr, paused ? TextOf(Text::PausedKeys) : nullptr);
    if (!paused) {
        frameCount += 1;
    }
}

void PlayTick()
{
    if (paused) {
        return;  // GLUT calls none while paused; a tick already under way when the pause came does nothing
    }
    const double now = ClockSeconds();
    const ClockTick tick = ClockTickBetween(playLastTime, now);
    double dt = tick.seconds;  // a wrap of the count gives the true step, and counts for the frame rate
    if (tick.wrapped) {
        clockWraps += 1;
    }
    playLastTime = now;
    if (dt > kMaxPlayStep) {
        dt = kMaxPlayStep;
    }
    RecordStep(dt);
    UpdateWorld(world, dt);
    // A step may end the game: it runs to its end, then the session finishes and keeps the game and
    // the game-over screen comes (and paints the frame that follows this tick).
    if (SessionOver()) {
        EndSession();
        SetScreen(&GameOverScreen);
    }
}

void PlayPress()
{
    if (!paused) {
        FireLaser(world);
        RecordFire();
    }
}

// Aims at a point given as fractions of the window: 0 at the left edge to 1 at the right, 0 at the
// bottom to 1 at the top.
void PlayPoint(float x, float y)
{
    if (!paused) {
        const float clampedX = ClampAim(x);
        const float clampedY = ClampAim(y);
        SetAim(world, clampedX, clampedY);
        RecordAim(clampedX, clampedY);
    }
}

// H shows the help, the game paused behind it.
void PlayKey(unsigned char key)
{
    if (key == kHelpKey || key == 'H') {
        ShowHelp();
    }
}

void PlayCommand(ScreenCommand command)
{
    switch (command) {
    case ScreenCommand::TogglePause:
        TogglePlayPause();
        break;
    case ScreenCommand::Back:
        QuitFromScreen();  // Esc: the game ends here, its frame rate printed as play is left
        break;
    case ScreenCommand::PadBack:
        // A game is never quit by one press of a pad button: it pauses, and a paused game stays so.
        if (!paused) {
            TogglePlayPause();
        }
        break;
    case ScreenCommand::Choose:
        PlayPress();  // Enter fires, as the gamepad's south button does
        break;
    default:
        break;  // the arrows aim through the point slot, held as the d-pad is
    }
}

}  // namespace

const Screen PlayScreen = {
    .enter = PlayEnter,
    .leave = PlayLeave,
    .tick = PlayTick,
    .paint = PlayPaint,
    .press = PlayPress,
    .point = PlayPoint,
    .key = PlayKey,
    .command = PlayCommand,
    .pace = ScreenPace::FrameCap,
    .aims = true,
};

void TogglePlayPause()
{
    if (CurrentScreen() != &PlayScreen) {
        return;
    }
    if (!paused) {
        runBeforePauses += StretchSeconds();
        paused = true;
        SetScreenWantsNoFrames(true);
    } else {
        paused = false;
        StartStretch();
        SetScreenWantsNoFrames(false);
    }
    SetPlayRunning(!paused);
}

void PausePlay()
{
    if (!paused) {
        TogglePlayPause();
    }
}

void StartPlayUnpaused()
{
    paused = false;
}

bool PlayPaused()
{
    return paused;
}

