// The game-over screen: its console line, its three phases of text, and its way back to the title.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/gl_state.h"
#include "app/window.h"
#include "keep/score_keeper.h"
#include "screens/game_over.h"
#include "screens/session.h"
#include "screens/test_clock.h"
#include "screens/title.h"
#include "support/gl_test_window.h"
#include "world/levels.h"
#include "world/world.h"

namespace {

// A game that ended at level 3 with 1234 points; the screen entered at count 0 so that whole
// seconds are exact in its double-precision timing.
class GameOverTest : public ScreenTest {
protected:
    // The level and score go in before the screen is entered, since entering is what prints them,
    // and the output of that one call is kept for the first test.
    void SetUp() override
    {
        ScreenTest::SetUp();
        world.level = 3;
        world.score = 1234;
        testclock::Set(0);
        printed = PrintedBy([] { SetScreen(&GameOverScreen); });
    }

    // Moves the clock first and then ticks, so the screen sees the whole step at once. It is
    // static so that lambdas that capture nothing can call it.
    static void TickAt(std::uint32_t ms)
    {
        testclock::Set(ms);
        GameOverScreen.tick();
    }

    std::string printed;  // what entering printed
};

TEST_F(GameOverTest, EnteringPrintsTheLevelAndScoreOnce)
{
    EXPECT_EQ(printed, "Game over! Level: 3  Score: 1234\n");
    // The 140 ticks pass through all three phases but stop at 14 s, short of the time-out, so the
    // screen is still the current one throughout.
    const std::string later = PrintedBy([] {
        for (std::uint32_t ms = 100; ms <= 14000; ms += 100) {
            TickAt(ms);
            GameOverScreen.paint();
        }
    });
    EXPECT_EQ(later, "");
}

TEST_F(GameOverTest, EachEntryPrintsTheLineAgainAndRestartsTheSequence)
{
    TickAt(8000);
    // Hiding and showing the window enters the screen again with the clock still at 8000. The
    // elapsed time must then be 0, counted from the new entry and not from the first.
    const std::string again = PrintedBy([] {
        GlutVisible(GLUT_NOT_VISIBLE);
        GlutVisible(GLUT_VISIBLE);
    });
    EXPECT_EQ(again, "Game over! Level: 3  Score: 1234\n");
    EXPECT_EQ(GameOverElapsed(), 0.0);
}

// Within a phase the alpha falls from 1 to 0 over five seconds while y grows from 1 to 1.25. At
// 7500 ms the second phase is 2.5 s old, so alpha is 1 - 2.5 / 5 = 0.5 and y is 1 + 2.5 / 20 =
// 1.125.
struct PhaseCase {
    std::uint32_t ms;  // since entering, reached in one tick
    const char* line1;
    const char* line2;
    float alpha;
    float y;
};

class GameOverPhaseTest : public GameOverTest, public testing::WithParamInterface<PhaseCase> {};

TEST_P(GameOverPhaseTest, ShowsThePairOfLinesOfItsPhaseFadingAndReceding)
{
    const PhaseCase& c = GetParam();
    // The case at 0 paints the screen as entering left it, with no tick before.
    if (c.ms != 0) {
        TickAt(c.ms);
    }
    ASSERT_EQ(GameOverElapsed(), c.ms / 1000.0);
    ASSERT_EQ(CurrentScreen(), &GameOverScreen);
    // Errors left by earlier GL calls are drained here, so that the check after the paint reports
    // the paint's own.
    while (glGetError() != GL_NO_ERROR) {
    }
    GameOverScreen.paint();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_STREQ(world.textLine1, c.line1);
    EXPECT_STREQ(world.textLine2, c.line2);
    const GameOverText text = GameOverTextLayout(GameOverElapsed(), 480);
    EXPECT_NEAR(text.alpha, c.alpha, 1e-6);
    EXPECT_NEAR(text.y, c.y, 1e-6);
}

// A phase begins at its exact start, so 5000 belongs to the second. The last one has no successor:
// at 15000 it still shows, fully faded.
INSTANTIATE_TEST_SUITE_P(
    Phases, GameOverPhaseTest,
    testing::Values(PhaseCase{0, "Game Over", "", 1.0f, 1.0f},
                    PhaseCase{2500, "Game Over", "", 0.5f, 1.125f},
                    PhaseCase{4999, "Game Over", "", 0.0002f, 1.24995f},
                    // at exactly 5 s the result shows, opaque and near again
                    PhaseCase{5000, "Level: 3", "Score: 1234", 1.0f, 1.0f},
                    PhaseCase{7500, "Level: 3", "Score: 1234", 0.5f, 1.125f},
                    PhaseCase{9999, "Level: 3", "Score: 1234", 0.0002f, 1.24995f},
                    PhaseCase{10000, "Q or Esc", "to Quit", 1.0f, 1.0f},
                    PhaseCase{15000, "Q or Esc", "to Quit", 0.0f, 1.25f}));

struct LeaveCase {
    std::uint32_t ms;
    bool backToTitle;
};

class GameOverTimeoutTest : public GameOverTest, public testing::WithParamInterface<LeaveCase> {};

TEST_P(GameOverTimeoutTest, ReturnsToTheTitleOnceMoreThanFifteenSecondsHavePassed)
{
    // The time is built up from ticks a second apart and one last step to the exact moment. For
    // 15001 that is fifteen whole seconds, then 1 ms, which is enough to leave; for 15000 the last
    // step lands on the limit and the screen stays.
    for (std::uint32_t ms = 1000; ms < GetParam().ms; ms += 1000) {
        TickAt(ms);
    }
    TickAt(GetParam().ms);
    EXPECT_EQ(CurrentScreen(), GetParam().backToTitle ? &TitleScreen : &GameOverScreen);
}

INSTANTIATE_TEST_SUITE_P(Timeout, GameOverTimeoutTest,
                         testing::Values(LeaveCase{14999, false}, LeaveCase{15000, false},
                                         LeaveCase{15001, true}, LeaveCase{16000, true}));

TEST_F(GameOverTest, AStallPastFifteenSecondsLeavesOnItsTick)
{
    TickAt(90000);
    EXPECT_EQ(CurrentScreen(), &TitleScreen);
}

struct PressCase {
    std::uint32_t ms;
    int button;
    int state;
    bool backToTitle;
};

class GameOverPressTest : public GameOverTest, public testing::WithParamInterface<PressCase> {};

TEST_P(GameOverPressTest, APressCountsOnlyAfterOneAndAHalfSeconds)
{
    const PressCase& c = GetParam();
    // The tick brings the screen's elapsed time up to the case's moment before the press arrives.
    // Exactly 1500 ms is still too early.
    if (c.ms != 0) {
        TickAt(c.ms);
    }
    GlutMouse(c.button, c.state, 320, 240);
    EXPECT_EQ(CurrentScreen(), c.backToTitle ? &TitleScreen : &GameOverScreen);
}

// After the wait each of the three buttons leaves, but only by going down; a release at 1600 ms
// does nothing.
INSTANTIATE_TEST_SUITE_P(Presses, GameOverPressTest,
                         testing::Values(PressCase{0, GLUT_LEFT_BUTTON, GLUT_DOWN, false},
                                         PressCase{1500, GLUT_LEFT_BUTTON, GLUT_DOWN, false},
                                         PressCase{1600, GLUT_LEFT_BUTTON, GLUT_DOWN, true},
                                         PressCase{1600, GLUT_LEFT_BUTTON, GLUT_UP, false},
                                         PressCase{6000, GLUT_RIGHT_BUTTON, GLUT_DOWN, true},
                                         PressCase{12000, GLUT_MIDDLE_BUTTON, GLUT_DOWN, true}));

TEST_F(GameOverTest, AWrapOfTheCountLosesThatTickOnly)
{
    // This count is 296 ms short of the 32-bit wrap, so the tick at 200 really comes 496 ms after
    // entering. That tick adds nothing, but the next one is measured from 200: 1200 - 200 gives
    // the one second expected.
    testclock::Set(4294967000u);
    SetScreen(nullptr);
    SetScreen(&GameOverScreen);
    TickAt(200);  // wrapped: no time
    EXPECT_EQ(GameOverElapsed(), 0.0);
    TickAt(1200);
    EXPECT_NEAR(GameOverElapsed(), 1.0, 1e-9);
}

struct WidthCase {
    std::int32_t height;
    float lineWidth;
};

class GameOverWidthTest : public testing::TestWithParam<WidthCase> {};

TEST_P(GameOverWidthTest, StrokesAreWholePixelsAndNeverThinnerThanOne)
{
    EXPECT_EQ(GameOverTextLayout(3.0, GetParam().height).lineWidth, GetParam().lineWidth);
}

// The width is a hundredth of the height, rounded down: 1080 gives 10 and 479 gives 4. From 99
// down that would be 0, so the floor of one pixel applies.
INSTANTIATE_TEST_SUITE_P(Heights, GameOverWidthTest,
                         testing::Values(WidthCase{480, 4.0f}, WidthCase{479, 4.0f}, WidthCase{1080, 10.0f},
                                         WidthCase{100, 1.0f}, WidthCase{99, 1.0f}, WidthCase{1, 1.0f}));

// ---- the score table beside the phases ---------------------------------------------------------

// A data folder of the test's own, empty at first.
class GameOverTableTest : public GameOverTest {
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the X's, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/vektrel-game-over.XXXXXX";
        data = mkdtemp(pattern);
        saved = std::getenv("XDG_DATA_HOME");
        // The variable is switched before the base set-up, so whatever reads it from here on finds
        // the empty folder.
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        GameOverTest::SetUp();
        // SkyIn and OrangePixels index a frame of exactly 640 by 480 pixels.
        GlutReshape(640, 480);
        InitializeGLDefaultState();
    }

    void TearDown() override
    {
        // The base is torn down while the variable still names the test's folder; the folder goes
        // last.
        GameOverTest::TearDown();
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
        std::filesystem::remove_all(data);
    }

    // The frame the screen shows 6 s after entering (the level and score phase).
    std::vector<unsigned char> FrameAtSix()
    {
        // Leaving first makes the next call a fresh entry at count 0, so both frames are taken at
        // the same fade, one second into the second phase.
        SetScreen(nullptr);
        testclock::Set(0);
        PrintedBy([] { SetScreen(&GameOverScreen); });
        TickAt(6000);
        GameOverScreen.paint();
        return ShownFrame();
    }

    std::string data, saved;
};

// Pixel rows [from, to) (from the bottom) holding the table's pale sky blue, and the orange ones.
int SkyIn(const std::vector<unsigned char>& pixels, int from, int to)
{
    int count = 0;
    for (int i = from * 640; i < to * 640; ++i) {
        const unsigned char* p = &pixels[static_cast<std::size_t>(i) * 3];
        // Green must be 72 to 96 percent of blue and red 40 to 70 percent, so the hue is matched
        // at different brightnesses. A pixel of red 120, green 180, blue 220 counts. Pixels are
        // counted, not rows.
        count += p[2] > 60 && p[1] * 100 >= p[2] * 72 && p[1] * 100 <= p[2] * 96 && p[0] * 10 >= p[2] * 4 &&
                         p[0] * 10 <= p[2] * 7
                     ? 1
                     : 0;
    }
    return count;
}

std::vector<int> OrangePixels(const std::vector<unsigned char>& pixels)
{
    std::vector<int> at;
    for (int i = 0; i < 640 * 480; ++i) {
        const unsigned char* p = &pixels[static_cast<std::size_t>(i) * 3];
        // Red above green above blue; the sky test needs blue above green, so no pixel passes
        // both.
        if (p[0] > 40 && p[1] < p[0] && p[2] < p[1]) {
            at.push_back(i);
        }
    }
    return at;
}

TEST_F(GameOverTableTest, ShowsTheStandingAboveAndTheTableBelowWithoutMovingItsLines)
{
    OpenScoreKeeping();
    const std::vector<unsigned char> bare = FrameAtSix();
    EXPECT_EQ(SkyIn(bare, 0, 420), 0) << "nothing kept yet: no table to show";
    EXPECT_GT(SkyIn(bare, 420, 480), 100) << "the game's score and level at the top, kept or not";

    // A player's game that ends with 1234 points at level 3, kept by its session.
    StartSession();
    // These are the values SetUp gave, so both frames spell the same orange lines and their pixels
    // can be compared.
    world.score = 1234;
    world.level = 3;
    // With no shields left, the hit below ends the game.
    world.shields = 0;
    ShipHit(world);
    ASSERT_TRUE(SessionOver());
    EndSession();
    const std::optional<Standing> standing = SessionStanding();
    ASSERT_TRUE(standing.has_value());
    ASSERT_EQ(StandingText(*standing), "New best score");
    const std::vector<unsigned char> shown = FrameAtSix();
    // The standing in the top eighth, the table in the lower third below the second line's
    // descenders, nothing of them between.
    EXPECT_GT(SkyIn(shown, 420, 480), 100);
    EXPECT_GT(SkyIn(shown, 0, 160), 50);
    // Rows 160 to 164 are counted by neither this check nor the one above.
    EXPECT_EQ(SkyIn(shown, 165, 420), 0);
    // The phase's two orange lines are drawn exactly as they are with no table.
    EXPECT_EQ(OrangePixels(shown), OrangePixels(bare));
    // Two empty lists would also be equal, so this makes sure there were orange lines to compare.
    EXPECT_FALSE(OrangePixels(bare).empty());
}

}  // namespace
