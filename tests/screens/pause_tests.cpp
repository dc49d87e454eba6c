// Pausing play in place: the World held still whatever comes, the first step after a resume, hide and
// show while paused, the frame rate of the running time only, and the caption over the frozen view.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/window.h"
#include "screens/game_over.h"
#include "screens/play.h"
#include "screens/test_clock.h"
#include "screens/title.h"
#include "support/gl_test_window.h"
#include "world/step.h"
#include "world/view.h"
#include "world/world.h"

namespace {

// The World's bytes, to see that nothing in it changed.
using WorldBytes = std::array<unsigned char, sizeof(World)>;

WorldBytes Snapshot()
{
    WorldBytes bytes{};
    std::memcpy(bytes.data(), &world, sizeof world);
    return bytes;
}

constexpr unsigned char kSpace = ' ';

// A player's game flown slowly (a step of a few seconds stays within row 0), entered at count 1000.
class PauseTest : public ScreenTest {
protected:
    static constexpr float kSlowSpeed = 0.1f;

    void SetUp() override
    {
        ScreenTest::SetUp();
        world.demo = 0;
        StartGame(world, 1);
        world.speed = kSlowSpeed;
        testclock::Set(1000);
        SetScreen(&PlayScreen);
    }

    void TearDown() override
    {
        ScreenTest::TearDown();
    }

    static void TickAt(std::uint32_t ms)
    {
        testclock::Set(ms);
        PlayScreen.tick();
    }

    static void Draw(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            PlayScreen.paint();
        }
    }

    static void PressSpaceAt(std::uint32_t ms)
    {
        testclock::Set(ms);
        GlutKeyboard(kSpace, 0, 0);
    }

    static double FlownSeconds(float startY) { return (world.shipY - startY) / kSlowSpeed; }
};

TEST_F(PauseTest, APausedGameStandsStillWhateverComes)
{
    TickAt(1500);
    PressSpaceAt(1600);
    ASSERT_TRUE(PlayPaused());
    Draw(1);  // the HUD's text buffer is written by every frame, paused or not
    const WorldBytes before = Snapshot();

    // GLUT calls no idle while paused; a tick already under way does nothing either.
    TickAt(61600);
    TickAt(62000);
    GlutMotion(10, 10);
    GlutMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 10);
    GlutMouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 600, 400);
    Draw(3);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FLOAT_EQ(world.beamTimer, 0.0f);
    EXPECT_EQ(CurrentScreen(), &PlayScreen);
}

TEST_F(PauseTest, OnResumeNoTimeHasPassedForTheWorld)
{
    TickAt(2000);
    PressSpaceAt(2100);
    const float pausedY = world.shipY;
    PressSpaceAt(62100);  // a minute later
    EXPECT_FALSE(PlayPaused());
    TickAt(62350);
    EXPECT_NEAR(FlownSeconds(pausedY), 0.25, 1e-5);

    // Once running, the World is stepped and aimed as before.
    GlutMotion(160, 360);
    EXPECT_FLOAT_EQ(world.aimX, 0.25f);
    GlutMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 0);
    EXPECT_FLOAT_EQ(world.beamTimer, 0.2f);
}

TEST_F(PauseTest, HidingAndShowingTheWindowWhilePausedKeepsThePause)
{
    TickAt(2000);
    PressSpaceAt(2000);
    Draw(1);
    const WorldBytes before = Snapshot();
    testclock::Set(5000);
    GlutVisible(GLUT_NOT_VISIBLE);
    testclock::Set(9000);
    GlutVisible(GLUT_VISIBLE);
    ASSERT_EQ(CurrentScreen(), &PlayScreen);
    EXPECT_TRUE(PlayPaused());
    TickAt(12000);
    GlutMotion(10, 10);
    GlutMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 10);
    Draw(1);
    EXPECT_EQ(Snapshot(), before);

    const float pausedY = world.shipY;
    PressSpaceAt(20000);
    TickAt(20500);
    EXPECT_NEAR(FlownSeconds(pausedY), 0.5, 1e-5);
}

TEST_F(PauseTest, TheFrameRateCountsOnlyTheRunningTimeAndItsFrames)
{
    Draw(10);
    TickAt(2000);  // 1 s run, 10 frames
    PressSpaceAt(2500);
    Draw(7);  // paused frames (an expose, the caption) are not counted
    PressSpaceAt(60000);
    Draw(20);
    TickAt(61000);  // 1 s more, 20 frames
    EXPECT_EQ(PrintedBy([] { SetScreen(nullptr); }), "15 frames per second\n");
}

TEST_F(PauseTest, AHideWhilePausedPrintsTheRunBeforeThePauseAndTheRestoredScreenNothingMore)
{
    Draw(8);
    TickAt(3000);  // 2 s run, 8 frames
    PressSpaceAt(3000);
    testclock::Set(30000);
    EXPECT_EQ(PrintedBy([] { GlutVisible(GLUT_NOT_VISIBLE); }), "4 frames per second\n");
    GlutVisible(GLUT_VISIBLE);
    Draw(5);
    testclock::Set(40000);
    // Entered again paused, it has run no time since: leaving prints nothing.
    EXPECT_EQ(PrintedBy([] { SetScreen(nullptr); }), "");
}

TEST_F(PauseTest, SpaceOnTheTitleAndGameOverScreensDoesNothing)
{
    SetScreen(&TitleScreen);
    GlutKeyboard(kSpace, 0, 0);
    TogglePlayPause();
    EXPECT_FALSE(PlayPaused());
    EXPECT_EQ(CurrentScreen(), &TitleScreen);
    PrintedBy([] { SetScreen(&GameOverScreen); });
    GlutKeyboard(kSpace, 0, 0);
    EXPECT_FALSE(PlayPaused());
    EXPECT_EQ(CurrentScreen(), &GameOverScreen);
}

TEST_F(PauseTest, ANewGameStartsRunning)
{
    PressSpaceAt(1500);
    GlutVisible(GLUT_NOT_VISIBLE);
    SetScreen(&TitleScreen);
    GlutMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 0);
    ASSERT_EQ(CurrentScreen(), &PlayScreen);
    EXPECT_FALSE(PlayPaused());
}


// Pixels that differ between two frames inside, and outside, the rectangle of rows and columns.
struct Changes {
    int inside = 0;
    int insideWhite = 0;
    int outside = 0;
};

Changes Compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int left, int right,
                int bottom, int top)
{
    Changes changes;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::size_t i = static_cast<std::size_t>((y * 640 + x) * 3);
            if (std::memcmp(&a[i], &b[i], 3) == 0) {
                continue;
            }
            if (x >= left && x < right && y >= bottom && y < top) {
                changes.inside += 1;
                changes.insideWhite += b[i] > 200 && b[i + 1] > 200 && b[i + 2] > 200 ? 1 : 0;
            } else {
                changes.outside += 1;
            }
        }
    }
    return changes;
}

// The rows of the frame, bottom up, in which the paused frame differs from the running one.
std::vector<bool> ChangedRows(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    std::vector<bool> rows(480, false);
    for (int y = 0; y < 480; ++y) {
        rows[static_cast<std::size_t>(y)] =
            std::memcmp(&a[static_cast<std::size_t>(y * 640 * 3)], &b[static_cast<std::size_t>(y * 640 * 3)], 640 * 3) != 0;
    }
    return rows;
}

TEST_F(PauseTest, ThePausedViewIsTheSameFrameWithPausedInWhiteInTheMiddle)
{
    glutReshapeWindow(640, 480);
    ASSERT_TRUE(PumpGlutEventsUntil(
        [] { return glutGet(GLUT_WINDOW_WIDTH) == 640 && glutGet(GLUT_WINDOW_HEIGHT) == 480; }, 5000));
    TickAt(1500);
    Draw(1);
    const std::vector<unsigned char> running = ShownFrame();
    PressSpaceAt(1600);
    Draw(1);
    const std::vector<unsigned char> paused = ShownFrame();
    // The caption stands in the middle fifth of the height and its keys' line under it, both in the
    // middle nine tenths of the width.
    const Changes changes = Compare(running, paused, 32, 608, 120, 288);
    EXPECT_GT(changes.insideWhite, 300);
    EXPECT_EQ(changes.outside, 0);
    EXPECT_EQ(changes.inside, changes.insideWhite);  // nothing but the white strokes was added

    // Two bands of white: "Paused", and under it, apart from it and smaller, the keys that resume,
    // quit and show the help.
    const std::vector<bool> rows = ChangedRows(running, paused);
    std::vector<std::pair<int, int>> bands;  // lowest and highest row of each, bottom up
    for (int y = 0; y < 480; ++y) {
        if (rows[static_cast<std::size_t>(y)] && (y == 0 || !rows[static_cast<std::size_t>(y - 1)])) {
            bands.push_back({y, y});
        } else if (rows[static_cast<std::size_t>(y)]) {
            bands.back().second = y;
        }
    }
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_LT(bands[0].second - bands[0].first, bands[1].second - bands[1].first) << "the keys' line is the smaller";
}

}  // namespace
