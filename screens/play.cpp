// The play screen. Owns its timing and frame count; changes the World only through UpdateWorld,
// SetAim and FireLaser.
#include "screens/play.h"

#include <GL/freeglut.h>

#include <cstdint>
#include <cstdio>

#include "app/globals.h"
#include "platform/clock.h"
#include "render/world_view.h"
#include "weapons/laser.h"
#include "world/step.h"

namespace {

constexpr double kClockWrapSeconds = 4294967.296;  // the millisecond count wraps after 2^32 ms

double playStartTime = 0.0;    // seconds; clock reading when the screen was last entered
double playLastTime = 0.0;     // seconds; clock reading at the previous idle tick
std::int32_t clockWraps = 0;   // wraps of the millisecond count seen since entering
std::int32_t frameCount = 0;   // frames drawn since entering

// Entering again after a hide goes on with the same World, timed afresh.
void PlayEnter()
{
    const double now = ClockSeconds();
    frameCount = 0;
    clockWraps = 0;
    playStartTime = now;
    playLastTime = now;
}

void PlayLeave()
{
    // The interval ends at the last idle tick, not at the moment of leaving.
    const double total = clockWraps * kClockWrapSeconds + (playLastTime - playStartTime);
    if (total > 0.0) {
        std::printf("%g frames per second\n", static_cast<std::uint32_t>(frameCount) / total);
    }
}

void PlayDisplay()
{
    DrawWorld();
    frameCount += 1;
}

void PlayIdle()
{
    const double now = ClockSeconds();
    double dt = now - playLastTime;
    if (dt < 0.0) {
        dt += kClockWrapSeconds;
        clockWraps += 1;
    }
    playLastTime = now;
    if (dt > kMaxPlayStep) {
        dt = kMaxPlayStep;
    }
    // May end the game: the switch to the game-over screen happens inside, and this tick's
    // redisplay request is then served by that screen.
    UpdateWorld(dt);
    glutPostRedisplay();
}

void PlayMouse(int, int state, int, int)
{
    if (state == GLUT_DOWN) {  // any button fires
        FireLaser();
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

// Aims at the pointer: 0 at the left edge to 1 at the right, 1 at the top to 0 at the bottom.
void PlayMotion(int x, int y)
{
    if (windowWidth <= 0 || windowHeight <= 0) {
        return;  // no drawing area to aim across: the aim stays where it was
    }
    const float aimX = static_cast<float>(x) / static_cast<float>(windowWidth);
    const float aimY = 1.0f - static_cast<float>(y) / static_cast<float>(windowHeight);
    SetAim(ClampAim(aimX), ClampAim(aimY));
}

}  // namespace

const Screen PlayScreen = {PlayEnter, PlayLeave, PlayDisplay, PlayIdle, PlayMouse, PlayMotion};
