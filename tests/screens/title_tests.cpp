// The title screen: the crawl's timeline, the attract demo started at the end of the first pass,
// and a press starting a player's game.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/gl_state.h"
#include "app/window.h"
#include "screens/play.h"
#include "screens/test_clock.h"
#include "screens/title.h"
#include "support/gl_test_window.h"
#include "world/view.h"
#include "world/world.h"

namespace {

std::vector<int> Indices(const CrawlFrame& frame)
{
    std::vector<int> indices;
    for (int i = 0; i < frame.count; ++i) {
        indices.push_back(frame.lines[static_cast<std::size_t>(i)].index);
    }
    return indices;
}

struct LayoutCase {
    double elapsed;
    int firstLine;
    std::int32_t height;
    std::vector<int> lines;  // indices drawn, oldest first
    float firstP;            // the oldest line's p, d, z and stroke width
    float firstD;
    float firstZ;
    float firstWidth;
};

class TitleLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(TitleLayoutTest, DrawsTheLinesThatHaveComeUpRisingAndReceding)
{
    const LayoutCase& c = GetParam();
    const CrawlFrame frame = TitleCrawlLayout(c.elapsed, c.firstLine, c.height);
    ASSERT_EQ(Indices(frame), c.lines);
    if (frame.count == 0) {
        return;
    }
    const CrawlLine& oldest = frame.lines[0];
    EXPECT_NEAR(oldest.p, c.firstP, 1e-6);
    EXPECT_NEAR(oldest.d, c.firstD, 1e-6);
    EXPECT_NEAR(oldest.z, c.firstZ, 1e-6);
    EXPECT_NEAR(oldest.lineWidth, c.firstWidth, 1e-4);
    // Each younger line is 0.24 behind in p: 1.2 s younger.
    for (int i = 1; i < frame.count; ++i) {
        const CrawlLine& line = frame.lines[static_cast<std::size_t>(i)];
        EXPECT_NEAR(line.p, c.firstP - 0.24f * static_cast<float>(i), 1e-5) << "line " << line.index;
        EXPECT_NEAR(line.d, 2.0f * line.p + 1.0f, 1e-6);
        EXPECT_NEAR(line.z, 1.3f * line.p - 0.55f, 1e-6);
        EXPECT_GE(line.p, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Crawl, TitleLayoutTest,
    testing::Values(
        // Just entered: "Vektrel" alone, at distance 1 below the eye, 4.8 px strokes in 480 px.
        LayoutCase{0.0, 0, 480, {0}, 0.0f, 1.0f, -0.55f, 4.8f},
        LayoutCase{1.1, 0, 480, {0}, 0.22f, 1.44f, -0.264f, 480.0f / 144.0f},
        LayoutCase{1.3, 0, 480, {0, 1}, 0.26f, 1.52f, -0.212f, 480.0f / 152.0f},
        // About to vanish: distance near 3, strokes about 1.6 px, baseline 0.75 above the eye.
        LayoutCase{4.99, 0, 480, {0, 1, 2, 3, 4}, 0.998f, 2.996f, 0.7474f, 480.0f / 299.6f},
        LayoutCase{3.0, 6, 480, {6, 7}, 0.6f, 2.2f, 0.23f, 480.0f / 220.0f},
        LayoutCase{4.0, 7, 480, {7}, 0.8f, 2.6f, 0.49f, 480.0f / 260.0f},
        LayoutCase{1.0, 8, 480, {}, 0, 0, 0, 0},
        // Tiny windows: strokes never thinner than one pixel.
        LayoutCase{0.0, 0, 100, {0}, 0.0f, 1.0f, -0.55f, 1.0f},
        LayoutCase{0.0, 0, 40, {0}, 0.0f, 1.0f, -0.55f, 1.0f},
        LayoutCase{4.99, 2, 200, {2, 3, 4, 5, 6}, 0.998f, 2.996f, 0.7474f, 1.0f}));

TEST(TitleLayout, CarriesTheCrawlTexts)
{
    const char* const expected[kTitleLineCount] = {
        "Vektrel",      "by Quenmarr",     "Click to begin", "F1 - Full Screen",
        "P - Minimize", "Esc or Q - Quit", "Guns - 15 pts",  "Missiles - 10 pts",
    };
    for (int first = 0; first < kTitleLineCount; ++first) {
        const CrawlFrame frame = TitleCrawlLayout(4.99, first, 480);
        for (int i = 0; i < frame.count; ++i) {
            const CrawlLine& line = frame.lines[static_cast<std::size_t>(i)];
            EXPECT_STREQ(line.text, expected[line.index]);
        }
    }
}

// The title screen driven by ticks every 50 ms, as a busy idle loop would.
class TitleTest : public ScreenTest {
protected:
    static constexpr std::uint32_t kTickMs = 50;

    void SetUp() override
    {
        ScreenTest::SetUp();
        world.demo = 0;
        StartGame(world, 1);
        testclock::Set(entry);
        SetScreen(&TitleScreen);
        ticked = 0;
    }

    // Ticks until the given number of seconds after entry.
    void RunUntil(double seconds)
    {
        const auto target = static_cast<std::uint32_t>(seconds * 1000.0 + 0.5);
        while (ticked + kTickMs <= target) {
            ticked += kTickMs;
            testclock::Set(entry + ticked);
            TitleScreen.tick();
        }
    }

    static std::vector<int> LinesShown()
    {
        return Indices(TitleCrawlLayout(TitleElapsed(), TitleFirstLine(), windowHeight));
    }

    std::uint32_t entry = 2000000;  // count at which the screen was entered
    std::uint32_t ticked = 0;       // ms of ticks since entry
};

struct TimelineCase {
    double seconds;
    std::vector<int> lines;
    int demoRunning;
};

class TitleTimelineTest : public TitleTest, public testing::WithParamInterface<TimelineCase> {};

TEST_P(TitleTimelineTest, ShowsTheLinesOfTheMoment)
{
    RunUntil(GetParam().seconds);
    EXPECT_EQ(LinesShown(), GetParam().lines);
    EXPECT_EQ(TitleDemoRunning(), GetParam().demoRunning);
}

INSTANTIATE_TEST_SUITE_P(
    FirstPass, TitleTimelineTest,
    testing::Values(TimelineCase{0.0, {0}, 0}, TimelineCase{1.1, {0}, 0}, TimelineCase{1.3, {0, 1}, 0},
                    TimelineCase{4.9, {0, 1, 2, 3, 4}, 0},
                    // "Vektrel" has gone after 5 s; the others keep their places
                    TimelineCase{5.1, {1, 2, 3, 4}, 0}, TimelineCase{6.1, {1, 2, 3, 4, 5}, 0},
                    TimelineCase{9.0, {4, 5, 6, 7}, 0}, TimelineCase{13.3, {7}, 0},
                    // the last line gone at about 13.4 s: the crawl starts over, over the demo
                    TimelineCase{13.5, {0}, 1}, TimelineCase{14.8, {0, 1}, 1},
                    TimelineCase{26.8, {7}, 1}, TimelineCase{27.0, {0}, 1}));

TEST_F(TitleTest, DropsAtMostOneLinePerTick)
{
    RunUntil(0.05);
    testclock::Set(entry + 60000);  // a minute's stall
    TitleScreen.tick();
    EXPECT_EQ(TitleFirstLine(), 1);
    testclock::Advance(kTickMs);
    TitleScreen.tick();
    EXPECT_EQ(TitleFirstLine(), 2);
}

TEST_F(TitleTest, StartsTheDemoAtTheEndOfTheFirstPassOnly)
{
    world.shields = 77;  // the title leaves the World alone until the demo starts
    RunUntil(13.3);
    EXPECT_EQ(world.shields, 77);
    EXPECT_EQ(world.demo, 0);

    RunUntil(13.5);
    ASSERT_EQ(TitleDemoRunning(), 1);
    EXPECT_EQ(world.demo, 1);
    EXPECT_GE(world.level, 1);
    EXPECT_LE(world.level, 9);
    EXPECT_EQ(world.shields, 5);  // a new game
    EXPECT_EQ(world.score, 0);

    // The end of the second pass starts no new game: the marker survives.
    world.shields = 1000;
    RunUntil(27.0);
    ASSERT_EQ(LinesShown(), std::vector<int>{0});
    EXPECT_GT(world.shields, 900);
    EXPECT_EQ(world.demo, 1);
}

struct StallCase {
    const char* name;
    std::uint32_t stallMs;
    float shipY;  // after the stall's tick, from 0.5 at 0.1 rows per second
};

class TitleStallTest : public TitleTest, public testing::WithParamInterface<StallCase> {};

// A suspended laptop or a clock jump gives the demo one step of at most 1 s, as play's is; the
// crawl keeps the full time, and the demo then goes on at its pace.
TEST_P(TitleStallTest, TheDemoStepIsCappedAtOneSecond)
{
    const StallCase& c = GetParam();
    RunUntil(13.5);
    ASSERT_EQ(TitleDemoRunning(), 1);
    world.speed = 0.1f;
    world.shipY = 0.5f;
    const double elapsed = TitleElapsed();
    ticked += c.stallMs;
    testclock::Set(entry + ticked);
    TitleScreen.tick();
    EXPECT_NEAR(world.shipY, c.shipY, 1e-5);
    // An oldest line older than 5 s went at this tick, taking 1.2 s off the crawl's time.
    const double dropped = TitleFirstLine() == 1 ? static_cast<double>(1.2f) : 0.0;
    EXPECT_NEAR(TitleElapsed() + dropped, elapsed + c.stallMs * 0.001, 1e-6);

    RunUntil(ticked * 0.001 + 0.05);
    EXPECT_NEAR(world.shipY, c.shipY + 0.005f, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Stalls, TitleStallTest,
                         testing::Values(StallCase{"HalfASecond", 500, 0.55f}, StallCase{"OneSecond", 1000, 0.6f},
                                         StallCase{"ThreeSeconds", 3000, 0.6f},
                                         StallCase{"AnHour", 3600u * 1000u, 0.6f},
                                         StallCase{"TenDays", 240u * 3600u * 1000u, 0.6f}),
                         [](const testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); });

TEST_F(TitleTest, AWrapOfTheCountLosesTheTickForCrawlAndDemo)
{
    // Entered again 14 s before the count wraps, so that the demo runs when it does.
    entry = 4294953296u;
    ticked = 0;
    SetScreen(nullptr);
    testclock::Set(entry);
    SetScreen(&TitleScreen);
    RunUntil(13.5);
    ASSERT_EQ(TitleDemoRunning(), 1);
    world.speed = 0.1f;
    world.shipY = 0.5f;
    testclock::Set(4294967000u);
    TitleScreen.tick();
    const double beforeWrap = TitleElapsed();
    EXPECT_NEAR(world.shipY, 0.5f + 0.1f * 0.204f, 1e-6);
    const float shipBeforeWrap = world.shipY;

    testclock::Set(200);  // wrapped: this tick adds nothing
    TitleScreen.tick();
    EXPECT_EQ(TitleElapsed(), beforeWrap);
    EXPECT_EQ(world.shipY, shipBeforeWrap);

    testclock::Set(300);
    TitleScreen.tick();
    EXPECT_NEAR(TitleElapsed(), beforeWrap + 0.1, 1e-9);
    EXPECT_NEAR(world.shipY, shipBeforeWrap + 0.01f, 1e-6);
}

TEST_F(TitleTest, ReenteringStartsTheCrawlOverWithTheDemoStopped)
{
    RunUntil(20.0);
    ASSERT_EQ(TitleDemoRunning(), 1);
    SetScreen(nullptr);
    SetScreen(&TitleScreen);
    EXPECT_EQ(TitleDemoRunning(), 0);
    EXPECT_EQ(LinesShown(), std::vector<int>{0});
    // The demo World is neither advanced nor restarted until the next first pass ends.
    const float shipY = world.shipY;
    const int score = world.score;
    world.shields = 1000;
    ticked = 0;
    testclock::Set(entry);
    SetScreen(nullptr);
    SetScreen(&TitleScreen);
    RunUntil(13.3);
    EXPECT_EQ(world.shipY, shipY);
    EXPECT_EQ(world.score, score);
    EXPECT_EQ(world.shields, 1000);
    RunUntil(13.5);
    EXPECT_EQ(TitleDemoRunning(), 1);
    EXPECT_EQ(world.shields, 5);
}

struct PressCase {
    double atSeconds;
    int button;
    int state;
    bool startsGame;
};

class TitlePressTest : public TitleTest, public testing::WithParamInterface<PressCase> {};

TEST_P(TitlePressTest, AnyButtonPressStartsAPlayersGameAtLevelOne)
{
    const PressCase& c = GetParam();
    RunUntil(c.atSeconds);
    world.level = 7;  // markers a new game resets
    world.score = 4321;
    GlutMouse(c.button, c.state, 17, 300);
    if (c.startsGame) {
        EXPECT_EQ(CurrentScreen(), &PlayScreen);
        EXPECT_EQ(world.demo, 0);
        EXPECT_EQ(world.level, 1);
        EXPECT_EQ(world.score, 0);
        EXPECT_EQ(world.shields, 5);
    } else {
        EXPECT_EQ(CurrentScreen(), &TitleScreen);
        EXPECT_EQ(world.level, 7);
        EXPECT_EQ(world.score, 4321);
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, TitlePressTest,
                         testing::Values(PressCase{0.0, GLUT_LEFT_BUTTON, GLUT_DOWN, true},
                                         PressCase{2.0, GLUT_MIDDLE_BUTTON, GLUT_DOWN, true},
                                         // over the running demo
                                         PressCase{15.0, GLUT_RIGHT_BUTTON, GLUT_DOWN, true},
                                         PressCase{2.0, GLUT_LEFT_BUTTON, GLUT_UP, false},
                                         PressCase{15.0, GLUT_LEFT_BUTTON, GLUT_UP, false}));


// The most common red among the pixels of rows [rowFrom, rowTo) (from the bottom) whose colour is
// the crawl's orange (1, 0.75, 0.4) faded towards the black background; 0 when there is none.
// (Where two strokes of a line overlap, its alpha blends twice: those pixels are brighter.)
int CommonOrange(const std::vector<unsigned char>& pixels, int rowFrom, int rowTo)
{
    std::array<int, 256> reds{};
    for (int row = rowFrom; row < rowTo; ++row) {
        for (int x = 0; x < 640; ++x) {
            const unsigned char* p = &pixels[static_cast<std::size_t>((row * 640 + x) * 3)];
            const int r = p[0];
            if (r > 40 && std::abs(p[1] - r * 3 / 4) <= 6 && std::abs(p[2] - r * 2 / 5) <= 6) {
                reds[static_cast<std::size_t>(r)] += 1;
            }
        }
    }
    const auto most = std::max_element(reds.begin(), reds.end());
    return *most == 0 ? 0 : static_cast<int>(most - reds.begin());
}

struct BandCase {
    int rowFrom;
    int rowTo;
    int red;  // expected brightest red, 0 for an empty band
};

TEST_F(TitleTest, ShowsTheRisingLinesInFadingOrange)
{
    PumpGlutEvents(100);
    nearPlane = ComputeNearPlane();
    GlutReshape(640, 480);
    InitializeGLDefaultState();
    RunUntil(2.5);
    ASSERT_EQ(LinesShown(), (std::vector<int>{0, 1, 2}));
    while (glGetError() != GL_NO_ERROR) {
    }
    TitleScreen.paint();
    glFinish();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<unsigned char> frame = ShownFrame();
    // At 2.5 s "Vektrel" is half faded at distance 2 above the middle, "by Quenmarr" at distance
    // 1.52 below it, and "Click to begin" is rising into view at the bottom edge.
    const BandCase bands[] = {
        {266, 316, 128}, {316, 480, 0}, {220, 264, 0}, {136, 218, 189}, {0, 30, 250},
    };
    for (const BandCase& band : bands) {
        const int red = CommonOrange(frame, band.rowFrom, band.rowTo);
        if (band.red == 0) {
            EXPECT_EQ(red, 0) << "rows " << band.rowFrom << ".." << band.rowTo;
        } else {
            EXPECT_NEAR(red, band.red, 6) << "rows " << band.rowFrom << ".." << band.rowTo;
        }
    }
}

}  // namespace
