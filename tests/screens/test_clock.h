// A millisecond clock the screen tests set by hand, and the small fixtures they share.
#pragma once

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "app/shell_screen.h"
#include "platform/clock.h"
#include "render/models.h"
#include "screens/play.h"
#include "screens/screen.h"
#include "screens/session.h"
#include "world/view.h"

namespace testclock {

inline std::uint32_t& Now()
{
    static std::uint32_t now = 0;
    return now;
}

inline std::uint32_t Read()
{
    return Now();
}

// Installs the hand-set clock at the given count.
inline void Use(std::uint32_t ms)
{
    Now() = ms;
    SetMillisecondSource(Read);
}

inline void Set(std::uint32_t ms)
{
    Now() = ms;
}

// Unsigned arithmetic: advancing past 2^32 - 1 wraps like the real count.
inline void Advance(std::uint32_t ms)
{
    Now() += ms;
}

}  // namespace testclock

// Every screen test starts with no screen current, play unpaused, on the hand-set clock, in a
// 640 x 480 window.
class ScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        ConnectScreensToGlut();  // as start-up does: the machine installs each screen's callbacks
        SetScreen(nullptr);
        StartPlayUnpaused();
        glutDisplayFunc(DisplayNothing);  // as after start-up: GLUT always has a display callback
        // The models exist from start-up on: without them the world view would call list 0.
        static const bool modelsCompiled = [] {
            nearPlane = ComputeNearPlane();
            CompileModelsToDisplayLists();
            return true;
        }();
        (void)modelsCompiled;
        testclock::Use(1000000);
        windowWidth = 640;
        windowHeight = 480;
    }

    void TearDown() override
    {
        SetScreen(nullptr);
        SetMillisecondSource(nullptr);
        WaitForKeeping();  // a game the test ended is kept before the next test, or the home, goes
    }
};

// Runs what GLUT would deliver for a while: redisplays and window events.
inline void PumpGlutEvents(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Runs GLUT's loop until the condition holds or the time is up; a loaded machine may take a while
// to serve a timer, and a fixed wait would then fail for no fault of the game.
template <typename Condition>
bool PumpGlutEventsUntil(Condition condition, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition() && std::chrono::steady_clock::now() < end) {
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// What the statement printed on standard output.
template <typename Statement>
std::string PrintedBy(Statement statement)
{
    testing::internal::CaptureStdout();
    statement();
    return testing::internal::GetCapturedStdout();
}
