// The play screen: its capped, wrap-safe time step, the frame-rate line, aiming and firing.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "screens/game_over.h"
#include "screens/play.h"
#include "screens/test_clock.h"
#include "screens/title.h"
#include "world/step.h"
#include "world/view.h"
#include "world/world.h"

namespace {

// A fresh player's game, flown slowly so that a step of up to a few seconds stays within row 0
// and shipY grows by exactly speed x dt.
class PlayTest : public ScreenTest {
protected:
    static constexpr float kSlowSpeed = 0.1f;

    void SetUp() override
    {
        ScreenTest::SetUp();
        world.demo = 0;
        StartGame(world, 1);
        world.speed = kSlowSpeed;
    }

    // Enters the play screen at the given count.
    static void EnterAt(std::uint32_t ms)
    {
        testclock::Set(ms);
        SetScreen(&PlayScreen);
    }

    static void TickAt(std::uint32_t ms)
    {
        testclock::Set(ms);
        PlayScreen.tick();
    }

    // The World time the ticks so far have advanced the ship by, seen through its forward flight.
    static double FlownSeconds(float startY) { return (world.shipY - startY) / kSlowSpeed; }
};

struct StallCase {
    std::uint32_t stallMs;
    double expectedStep;  // seconds the World advances
};

class PlayStepTest : public PlayTest, public testing::WithParamInterface<StallCase> {};

TEST_P(PlayStepTest, AdvancesTheWorldByTheTimeSinceTheLastTickCappedAtOneSecond)
{
    EnterAt(5000);
    const float startY = world.shipY;
    TickAt(5000 + GetParam().stallMs);
    EXPECT_NEAR(FlownSeconds(startY), GetParam().expectedStep, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Stalls, PlayStepTest,
                         testing::Values(StallCase{0, 0.0}, StallCase{16, 0.016}, StallCase{250, 0.25},
                                         StallCase{1000, 1.0}, StallCase{1001, 1.0}, StallCase{3000, 1.0},
                                         StallCase{600000, 1.0}));

TEST_F(PlayTest, EachTickIsMeasuredFromThePreviousTick)
{
    EnterAt(5000);
    const float startY = world.shipY;
    TickAt(5300);  // 0.3 s
    TickAt(9300);  // a 4 s stall, cut to 1 s
    TickAt(9500);  // 0.2 s
    EXPECT_NEAR(FlownSeconds(startY), 1.5, 1e-5);
}

TEST_F(PlayTest, AWrapOfTheMillisecondCountGivesTheTrueStepAndCountsInTheFrameRate)
{
    EnterAt(4294967000u);
    const float startY = world.shipY;
    for (int i = 0; i < 4; ++i) {
        PlayScreen.paint();
    }
    TickAt(500);  // 296 ms to the wrap and 500 after it
    EXPECT_NEAR(FlownSeconds(startY), 0.796, 1e-5);
    // 4 frames over 0.796 s; without the wrap counted the total would be negative and nothing printed.
    EXPECT_EQ(PrintedBy([] { SetScreen(nullptr); }), "5.02513 frames per second\n");
}

struct FrameRateCase {
    int frames;
    std::uint32_t lastTickMs;  // after entering at 0; 0 for no tick at all
    std::uint32_t leaveMs;     // the clock when the screen is left
    const char* printed;
};

class PlayFrameRateTest : public PlayTest, public testing::WithParamInterface<FrameRateCase> {};

TEST_P(PlayFrameRateTest, PrintsTheAverageFrameRateWhenLeft)
{
    const FrameRateCase& c = GetParam();
    EnterAt(0);
    for (int i = 0; i < c.frames; ++i) {
        PlayScreen.paint();
    }
    if (c.lastTickMs != 0) {
        TickAt(c.lastTickMs / 2);
        TickAt(c.lastTickMs);
    }
    testclock::Set(c.leaveMs);
    EXPECT_EQ(PrintedBy([] { SetScreen(nullptr); }), c.printed);
}

INSTANTIATE_TEST_SUITE_P(
    Leaving, PlayFrameRateTest,
    testing::Values(FrameRateCase{100, 4000, 4000, "25 frames per second\n"},
                    // the interval ends at the last tick, not at the moment of leaving
                    FrameRateCase{100, 4000, 9000, "25 frames per second\n"},
                    FrameRateCase{3, 2000, 2000, "1.5 frames per second\n"},
                    FrameRateCase{0, 1000, 1000, "0 frames per second\n"},
                    // left before the first tick: no time measured, nothing printed
                    FrameRateCase{5, 0, 3000, ""}));

TEST_F(PlayTest, AResumeAfterAHideTimesItsFirstStepFromTheShow)
{
    EnterAt(1000);
    TickAt(2000);
    GlutVisible(GLUT_NOT_VISIBLE);
    const float hiddenY = world.shipY;
    testclock::Set(60000);  // shown again a minute later
    GlutVisible(GLUT_VISIBLE);
    ASSERT_EQ(CurrentScreen(), &PlayScreen);
    TickAt(60250);
    EXPECT_NEAR(FlownSeconds(hiddenY), 0.25, 1e-5);
}

TEST_F(PlayTest, AHidePrintsTheFrameRateOfThePlaySoFar)
{
    EnterAt(1000);
    for (int i = 0; i < 30; ++i) {
        PlayScreen.paint();
    }
    TickAt(3000);
    EXPECT_EQ(PrintedBy([] { GlutVisible(GLUT_NOT_VISIBLE); }), "15 frames per second\n");
}

struct AimCase {
    int x;
    int y;
    float aimX;
    float aimY;
};

class PlayAimTest : public PlayTest, public testing::WithParamInterface<AimCase> {};

TEST_P(PlayAimTest, MapsThePointerOntoTheAimClampedToTheWindow)
{
    const AimCase& c = GetParam();
    EnterAt(0);
    GlutMotion(c.x, c.y);
    EXPECT_FLOAT_EQ(world.aimX, c.aimX);
    EXPECT_FLOAT_EQ(world.aimY, c.aimY);
}

INSTANTIATE_TEST_SUITE_P(
    Pointer, PlayAimTest,
    testing::Values(AimCase{0, 0, 0.0f, 1.0f},           // top-left corner
                    AimCase{640, 480, 1.0f, 0.0f},       // bottom-right corner, exactly 1 and 0
                    AimCase{320, 240, 0.5f, 0.5f}, AimCase{160, 360, 0.25f, 0.25f},
                    AimCase{480, 120, 0.75f, 0.75f},
                    AimCase{-40, -30, 0.0f, 1.0f},       // outside the window: clamped
                    AimCase{900, 700, 1.0f, 0.0f}, AimCase{-1, 481, 0.0f, 0.0f}));

TEST_F(PlayTest, AimingInAWindowWithNoSizeKeepsTheAim)
{
    EnterAt(0);
    GlutMotion(160, 360);
    for (const auto& size : {std::pair{0, 480}, std::pair{640, 0}, std::pair{0, 0}}) {
        windowWidth = size.first;
        windowHeight = size.second;
        GlutMotion(600, 10);
        EXPECT_FLOAT_EQ(world.aimX, 0.25f) << size.first << " x " << size.second;
        EXPECT_FLOAT_EQ(world.aimY, 0.25f) << size.first << " x " << size.second;
    }
}

struct ButtonCase {
    int button;
    int state;
    bool fires;
};

class PlayFireTest : public PlayTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(PlayFireTest, APressOfAnyButtonFiresAndAReleaseDoesNot)
{
    EnterAt(0);
    GlutMouse(GetParam().button, GetParam().state, 320, 240);
    EXPECT_FLOAT_EQ(world.beamTimer, GetParam().fires ? 0.2f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PlayFireTest,
                         testing::Values(ButtonCase{GLUT_LEFT_BUTTON, GLUT_DOWN, true},
                                         ButtonCase{GLUT_MIDDLE_BUTTON, GLUT_DOWN, true},
                                         ButtonCase{GLUT_RIGHT_BUTTON, GLUT_DOWN, true},
                                         ButtonCase{GLUT_LEFT_BUTTON, GLUT_UP, false},
                                         ButtonCase{GLUT_RIGHT_BUTTON, GLUT_UP, false}));

TEST_F(PlayTest, MotionNeverFires)
{
    EnterAt(0);
    GlutMotion(100, 100);
    GlutMotion(500, 400);
    EXPECT_FLOAT_EQ(world.beamTimer, 0.0f);
}

}  // namespace

namespace {

// The pointer over the play view is the aim: a crosshair while a game is played, the desktop's
// own pointer on the other screens and after the window hid the game.
TEST_F(PlayTest, ThePointerIsACrosshairOverThePlayViewOnly)
{
    struct Step {
        const char* what;
        const Screen* screen;
        int cursor;
    };
    const Step steps[] = {
        {"the title", &TitleScreen, GLUT_CURSOR_INHERIT},
        {"play", &PlayScreen, GLUT_CURSOR_CROSSHAIR},
        {"the game over", &GameOverScreen, GLUT_CURSOR_INHERIT},
        {"play again", &PlayScreen, GLUT_CURSOR_CROSSHAIR},
        {"no screen (the window hidden)", nullptr, GLUT_CURSOR_INHERIT},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        PrintedBy([&step] { SetScreen(step.screen); });
        EXPECT_EQ(glutGet(GLUT_WINDOW_CURSOR), step.cursor);
    }
}

}  // namespace
