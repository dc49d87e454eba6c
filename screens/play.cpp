// The play screen. Owns its timing, frame count and pause; changes the World only through UpdateWorld,
// SetAim and FireLaser, and hands the recorder each of those inputs as the World gets it.
#include "screens/play.h"

#include <GL/freeglut.h>

#include <cstdint>
#include <cstdio>

#include "audio/sound.h"
#include "keep/score_keeper.h"
#include "platform/clock.h"
#include "record/recording.h"
#include "render/world_view.h"
#include "screens/game_over.h"
#include "weapons/laser.h"
#include "world/step.h"
#include "world/view.h"
#include "world/world.h"

namespace {

constexpr const char* kPausedCaption = "Paused";

double playStartTime = 0.0;    // seconds; clock reading when the current running stretch began
double playLastTime = 0.0;     // seconds; clock reading at the previous idle tick
std::int32_t clockWraps = 0;   // wraps of the millisecond count seen in the current running stretch
std::int32_t frameCount = 0;   // frames drawn while running since entering
double runBeforePauses = 0.0;  // seconds run in the stretches that ended in a pause since entering
bool paused = false;           // the player's pause; kept through a hide and show, off for a new game
bool stepping = false;         // UpdateWorld is running from the idle tick
bool gameEnded = false;        // the World asked for the game's end during the running step

// The game is over: its recording gets its closing line, from the World as the step left it, and
// the game-over screen comes.
void EndGame()
{
    FinishedGame game;
    game.score = world.score;
    game.level = world.level;
    game.rows = world.rowsPassed;
    game.windowWidth = windowWidth;
    game.windowHeight = windowHeight;
    if (RecordingOpen()) {
        const FinishedRecording finished = FinishRecording();
        if (finished.ok) {
            game.date = finished.date;
            game.windowWidth = finished.windowWidth;
            game.windowHeight = finished.windowHeight;
            game.digest = finished.digest;
            game.recordingPath = finished.path;
        } else {
            std::fprintf(stderr, "vektrel: %s\n", finished.error.c_str());
        }
    }
    // Kept (the table written under its lock) before the game-over screen shows where it stands.
    KeepFinishedGame(game);
    SetScreen(&GameOverScreen);
}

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
// The pointer over the play view is the aim, so it is drawn as a crosshair; elsewhere the
// desktop's own. Only with a window (the screen is left again after the window has closed).
void SetAimPointer(bool aiming)
{
    if (glutGet(GLUT_INIT_STATE) != 0 && glutGetWindow() != 0) {
        glutSetCursor(aiming ? GLUT_CURSOR_CROSSHAIR : GLUT_CURSOR_INHERIT);
    }
}

void PlayEnter()
{
    SetAimPointer(true);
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
    SetAimPointer(false);
    // Only running time counts, each stretch up to its last idle tick, not to the pause or the leave.
    const double total = runBeforePauses + (paused ? 0.0 : StretchSeconds());
    if (total > 0.0) {
        std::printf("%g frames per second\n", static_cast<std::uint32_t>(frameCount) / total);
    }
}

void PlayDisplay()
{
    DrawWorld(paused ? kPausedCaption : nullptr);
    if (!paused) {
        frameCount += 1;
    }
}

void PlayIdle()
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
    // May end the game: the step runs to its end, then the game-over screen comes, and this tick's
    // redisplay request is served by that screen.
    stepping = true;
    UpdateWorld(world, dt);
    stepping = false;
    if (gameEnded) {
        gameEnded = false;
        EndGame();
    }
    glutPostRedisplay();
}

void PlayPress()
{
    if (!paused) {
        FireLaser(world);
        RecordFire();
    }
}

void PlayMouse(int, int state, int, int)
{
    if (state == GLUT_DOWN) {  // any button fires
        PlayPress();
    }
}

// Outside [0, 1] (and NaN) clamps to the nearer end.
float ClampAim(float a)
{
    if (!(a >= 0.0f)) {
        return 0.0f;
    }
    return a > 1.0f ? 1.0f : a;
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

// Aims at the pointer, whose pixels count down from the top.
void PlayMotion(int x, int y)
{
    if (windowWidth <= 0 || windowHeight <= 0) {
        return;  // no drawing area to aim across: the aim stays where it was
    }
    const float aimX = static_cast<float>(x) / static_cast<float>(windowWidth);
    const float aimY = 1.0f - static_cast<float>(y) / static_cast<float>(windowHeight);
    PlayPoint(aimX, aimY);
}

void PlayCommand(ScreenCommand command)
{
    switch (command) {
    case ScreenCommand::TogglePause:
        TogglePlayPause();
        break;
    case ScreenCommand::Back:
        // A game is never quit by one press: Back pauses it, and the paused game stays paused.
        if (!paused) {
            TogglePlayPause();
        }
        break;
    }
}

}  // namespace

const Screen PlayScreen = {PlayEnter, PlayLeave, PlayDisplay, PlayIdle, PlayMouse,
                           PlayMotion, PlayPress, PlayPoint, PlayCommand, ScreenPace::FrameCap};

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
    glutPostRedisplay();  // the caption shown or taken away
}

void StartPlayUnpaused()
{
    paused = false;
}

bool PlayPaused()
{
    return paused;
}

void EndPlayerGame()
{
    if (stepping) {
        gameEnded = true;
    } else {
        EndGame();
    }
}
